# Debian's split OpenCV -dev packages ship no CMake config; find the three modules directly.
find_path(TALVOREN_OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc imgcodecs)
  find_library(TALVOREN_OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
endforeach()
add_library(talvoren_opencv INTERFACE)
target_include_directories(talvoren_opencv SYSTEM INTERFACE ${TALVOREN_OPENCV_INCLUDE_DIR})
target_link_libraries(talvoren_opencv INTERFACE
  ${TALVOREN_OPENCV_imgcodecs_LIBRARY}
  ${TALVOREN_OPENCV_imgproc_LIBRARY}
  ${TALVOREN_OPENCV_core_LIBRARY})
