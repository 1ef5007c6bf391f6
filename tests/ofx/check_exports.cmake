# Fails unless the binary's dynamic symbol table defines exactly the three symbols the bundle
# exports. Run as: cmake -DBINARY=<path> -P check_exports.cmake
execute_process(COMMAND nm -D --defined-only ${BINARY}
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${BINARY}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected NvOptimusEnablementCuda OfxGetNumberOfPlugins OfxGetPlugin)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "${BINARY} exports [${names}], expected [${expected}]")
endif()
