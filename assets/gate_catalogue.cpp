#include "assets/gate_catalogue.h"

namespace talvoren {

const std::vector<OverscanBundleDefinition>& gates_table() {
    static const std::vector<OverscanBundleDefinition> table = {
        {"film_gates_super_8mm_133", "Super 8mm 1.33:1"},
        {"film_gates_standard_16mm_137", "Standard 16mm 1.37:1"},
        {"film_gates_super_16mm_166", "Super 16mm 1.66:1"},
        {"film_gates_ultra_16mm_185", "Ultra 16mm 1.85:1"},
        {"film_gates_academy_super_35mm_137", "Super 35mm 1.37:1"},
        {"film_gates_widescreen_35mm_185", "Widescreen 35mm 1.85:1"},
        {"film_gates_ultra_panavision_65mm_276", "Ultra Panavision 65mm 2.76:1"},
    };
    return table;
}

}  // namespace talvoren
