# Building the bundle builds all of it: the binary, the kernel module and the presets.
add_dependencies(talvoren_bundle talvoren_kernel_module talvoren_profiles)

# The bundle folder is self-contained, so that installing it is a copy. In the cpu build the
# CUDA stand-in lives inside it, next to the binary, and both the binary and the kernel module
# find it there.
if(TALVOREN_GPU_BACKEND STREQUAL "cpu")
  set_target_properties(cudacpu PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TALVOREN_BUILD_BUNDLE_DIR}/Contents/Linux-x86-64)
  set_property(TARGET talvoren_bundle APPEND PROPERTY BUILD_RPATH "$ORIGIN")
  set_property(TARGET talvoren_kernel_module APPEND PROPERTY BUILD_RPATH "$ORIGIN/../Linux-x86-64")
endif()

# cmake --install copies the bundle to the bundle root the build was configured for, which is
# where the plug-in looks for its module and presets.
cmake_path(COMPARE "${TALVOREN_BUNDLE_ROOT}" NOT_EQUAL "${TALVOREN_BUILD_BUNDLE_DIR}"
           bundle_root_elsewhere)
if(bundle_root_elsewhere)
  install(DIRECTORY ${TALVOREN_BUILD_BUNDLE_DIR}/ DESTINATION ${TALVOREN_BUNDLE_ROOT}
          USE_SOURCE_PERMISSIONS)
endif()
