# The eight stream-transform tables are computed by a program of ours at build time and linked
# in as data; nothing binary is kept in the repository.
set(stream_luts_dir ${CMAKE_CURRENT_LIST_DIR})

add_executable(talvoren_gen_stream_luts
  ${stream_luts_dir}/generator/gen_stream_luts.cpp
  ${stream_luts_dir}/generator/stream_lut_tables.cpp
  ${stream_luts_dir}/generator/aces_output_transform.cpp
  ${stream_luts_dir}/generator/aces_tone_scale.cpp
  ${stream_luts_dir}/generator/colour_matrix.cpp
  ${stream_luts_dir}/generator/transfer_functions.cpp)
target_link_libraries(talvoren_gen_stream_luts PRIVATE talvoren_config)

set(stream_luts_file ${CMAKE_CURRENT_BINARY_DIR}/stream_luts.bin)
add_custom_command(OUTPUT ${stream_luts_file}
  COMMAND talvoren_gen_stream_luts ${stream_luts_file}
  DEPENDS talvoren_gen_stream_luts
  COMMENT "Computing the embedded stream-transform tables"
  VERBATIM)

add_library(talvoren_stream_luts STATIC
  ${stream_luts_dir}/stream_luts/embedded_lut_data.cpp
  ${stream_luts_dir}/stream_luts/embedded_luts.cpp
  ${stream_luts_dir}/stream_luts/stream_transform_lut.cpp
  ${stream_luts_file})
set_source_files_properties(${stream_luts_dir}/stream_luts/embedded_lut_data.cpp PROPERTIES
  OBJECT_DEPENDS ${stream_luts_file}
  COMPILE_DEFINITIONS TALVOREN_STREAM_LUTS_FILE="${stream_luts_file}")
target_link_libraries(talvoren_stream_luts PUBLIC talvoren_config talvoren_states talvoren_gpu)

target_link_libraries(talvoren_assets PUBLIC talvoren_stream_luts)
# The stream transform kernel takes its tables from here.
if(TARGET talvoren_kernels)
  target_link_libraries(talvoren_kernels PUBLIC talvoren_stream_luts)
endif()
