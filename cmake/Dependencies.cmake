find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Svg Concurrent Test WebEngineWidgets)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(JPEG REQUIRED)
find_package(TIFF REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(Boost 1.74 REQUIRED)

find_package(PkgConfig REQUIRED)
pkg_check_modules(minizip REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(secret REQUIRED IMPORTED_TARGET libsecret-1)
# Its -pthread changes nothing but a macro, which would keep the precompiled headers from being used.
set_target_properties(PkgConfig::secret PROPERTIES INTERFACE_COMPILE_OPTIONS "")

# OpenCV's module packages bring no CMake config. Imported targets count as system headers, which keeps C++20 quiet.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
foreach(module core imgproc photo dnn xphoto)
    find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
    add_library(OpenCV::${module} UNKNOWN IMPORTED)
    set_target_properties(OpenCV::${module} PROPERTIES
        IMPORTED_LOCATION ${OPENCV_${module}_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${OPENCV_INCLUDE_DIR})
endforeach()
target_link_libraries(OpenCV::imgproc INTERFACE OpenCV::core)
target_link_libraries(OpenCV::photo INTERFACE OpenCV::imgproc)
target_link_libraries(OpenCV::dnn INTERFACE OpenCV::imgproc)
target_link_libraries(OpenCV::xphoto INTERFACE OpenCV::photo)
# The pool under OpenCV's own, which the service's imaging charges to each task.
find_package(TBB REQUIRED)

# Real photos that some tests try when the folder is there.
set(MATTECRAFT_PHOTOS ${CMAKE_SOURCE_DIR}/../shared/photos CACHE PATH "A folder of real photos for the tests")
