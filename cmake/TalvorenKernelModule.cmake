# Kernel modules from device sources (.cu): in the cpu build a shared object that cudacpu's
# cuModuleLoad opens, in the cuda build a device-linked fatbin of real GPU code.
#
#   talvoren_add_kernel_module(<target> <output file> <sources...>)
#
# The output file is written under its exact name (no prefix, no suffix added).

set(TALVOREN_CUDA_ARCHITECTURES "75;80;86;89;90;100;120"
    CACHE STRING "Compute capabilities the cuda build compiles kernels for")

# Included from the top-level file, so that every folder can build kernel modules.
if(TALVOREN_GPU_BACKEND STREQUAL "cuda")
  if(NOT CMAKE_CUDA_ARCHITECTURES)
    list(GET TALVOREN_CUDA_ARCHITECTURES 0 CMAKE_CUDA_ARCHITECTURES)
  endif()
  enable_language(CUDA)
  # CMake 3.25 predates nvcc's C++20 support; kernels are C++20 like the rest.
  set(CMAKE_CUDA20_STANDARD_COMPILE_OPTION "-std=c++20")
  set(CMAKE_CUDA20_EXTENSION_COMPILE_OPTION "-std=c++20")
  set(CMAKE_CUDA_STANDARD 20)
  set(CMAKE_CUDA_STANDARD_REQUIRED ON)
  set(CMAKE_CUDA_EXTENSIONS OFF)
endif()

function(talvoren_add_kernel_module target output)
  set(sources ${ARGN})
  get_filename_component(output_dir "${output}" DIRECTORY)
  get_filename_component(output_name "${output}" NAME)

  if(TALVOREN_GPU_BACKEND STREQUAL "cuda")
    set(gencode "")
    foreach(arch IN LISTS TALVOREN_CUDA_ARCHITECTURES)
      list(APPEND gencode "-gencode=arch=compute_${arch},code=sm_${arch}")
    endforeach()
    add_library(${target}_objects OBJECT ${sources})
    set_source_files_properties(${sources} PROPERTIES LANGUAGE CUDA)
    set_target_properties(${target}_objects PROPERTIES
      CUDA_SEPARABLE_COMPILATION ON
      CUDA_ARCHITECTURES OFF)
    # The project's warning options are host compiler options; nvcc takes them its own way.
    set_property(TARGET ${target}_objects PROPERTY COMPILE_OPTIONS
      -Xcompiler=-Wall,-Wextra,-Wimplicit-fallthrough)
    if(TALVOREN_WARNINGS_AS_ERRORS)
      target_compile_options(${target}_objects PRIVATE -Werror=all-warnings -Xcompiler=-Werror)
    endif()
    target_compile_options(${target}_objects PRIVATE ${gencode} --threads=0)
    target_link_libraries(${target}_objects PRIVATE talvoren_config)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${output_dir}"
      COMMAND ${CMAKE_CUDA_COMPILER} -dlink --fatbin --no-compress ${gencode} $<TARGET_OBJECTS:${target}_objects>
              -o "${output}"
      DEPENDS ${target}_objects $<TARGET_OBJECTS:${target}_objects>
      COMMAND_EXPAND_LISTS
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${output}")
  else()
    set_source_files_properties(${sources} PROPERTIES LANGUAGE CXX)
    talvoren_add_cpu_kernel_library(${target} "${output_dir}" "${output_name}" ${sources})
    # On x86-64 a second build for x86-64-v3 sits beside it; cudacpu loads that one where the
    # processor has the instructions (half conversions, rounding, three-operand forms). Without
    # contraction into fused multiply-adds it computes what the first does.
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
      talvoren_add_cpu_kernel_library(${target}_x86_64_v3 "${output_dir}"
                                      "${output_name}.x86-64-v3" ${sources})
      target_compile_options(${target}_x86_64_v3 PRIVATE -march=x86-64-v3 -ffp-contract=off)
      add_dependencies(${target} ${target}_x86_64_v3)
    endif()
  endif()
endfunction()

function(talvoren_add_cpu_kernel_library target output_dir output_name)
  add_library(${target} MODULE ${ARGN})
  target_link_libraries(${target} PRIVATE talvoren_config talvoren_cuda_api)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ""
    OUTPUT_NAME "${output_name}"
    LIBRARY_OUTPUT_DIRECTORY "${output_dir}")
endfunction()
