/* A loadable binary that is no OpenFX plug-in: it exports nothing a host looks for. */

__attribute__((visibility("default"))) int not_an_entry_point(void) {
    return 7;
}
