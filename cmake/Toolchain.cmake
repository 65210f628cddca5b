set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
# A changed shared library needs no relink of the programs that load it.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# Designated initialisers that leave fields at their defaults are the house style.
add_compile_options(-fPIC -Wall -Wextra -Werror -Wno-missing-field-initializers)
# When it optimises, GCC 12 reports faults inside std::string and std::optional that cannot happen.
add_compile_options("$<$<AND:$<CXX_COMPILER_ID:GNU>,$<CONFIG:Release>>:-Wno-maybe-uninitialized>"
                    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

set(MATTECRAFT_SANITIZERS "" CACHE STRING "Value for -fsanitize=, or empty")
if(MATTECRAFT_SANITIZERS)
    add_compile_options(-fsanitize=${MATTECRAFT_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${MATTECRAFT_SANITIZERS})
else()
    add_link_options(LINKER:--no-undefined)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    # These settings let precompiled headers be cached, and let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_INODECACHE=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
    add_compile_options($<$<CXX_COMPILER_ID:GNU>:-fpch-preprocess>)
endif()
