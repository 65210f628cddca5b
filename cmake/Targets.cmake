# Every folder with a CMakeLists.txt is one target, made of the sources in and below it.
include(GoogleTest)

# Adds each folder below the given roots that has a CMakeLists.txt.
function(mc_add_folders)
    foreach(root ${ARGN})
        file(GLOB_RECURSE folders CONFIGURE_DEPENDS ${root}/CMakeLists.txt)
        # A parent comes before the folders in it.
        list(TRANSFORM folders REPLACE "/CMakeLists.txt$" "")
        list(SORT folders)
        foreach(folder ${folders})
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

# The current folder's sources, less those of sub-folders that are targets themselves.
function(_mc_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp *.h)
    file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
    list(REMOVE_ITEM nested CMakeLists.txt)
    foreach(list ${nested})
        cmake_path(GET list PARENT_PATH folder)
        list(FILTER sources EXCLUDE REGEX "^${folder}/")
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# A precompiled header that other targets reuse.
function(_mc_precompiled name)
    cmake_parse_arguments(arg "" "" "HEADERS;LINKS" ${ARGN})
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${arg_LINKS})
    list(TRANSFORM arg_HEADERS REPLACE "(.+)" "<\\1>")
    target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

set(core_headers algorithm chrono functional map memory optional span variant vector
    QColor QDateTime QDir QFile QHash QImage QJsonArray QJsonDocument QJsonObject QObject QPainter QPointer QUrl QVariant)
set(widget_headers ${core_headers}
    QAbstractButton QApplication QBoxLayout QLabel QLineEdit QMouseEvent QPainterPath QPushButton QScrollArea QWidget)
_mc_precompiled(PchCore HEADERS ${core_headers} LINKS Qt6::Gui)
_mc_precompiled(PchWidgets HEADERS ${widget_headers} LINKS Qt6::Widgets)
_mc_precompiled(PchTests HEADERS ${widget_headers} gmock/gmock.h gtest/gtest.h LINKS Qt6::Widgets GTest::gmock)

# mc_library(<name> [SHARED] [WIDGETS] [PIXELS] [PUBLIC <targets>] [PRIVATE <targets>])
#   WIDGETS  the folder holds widgets
#   PIXELS   the folder loops over pixels, so it is optimised in every preset
# Others include the folder's headers by their path below src/, or by their path below its include/ if it has one.
function(mc_library name)
    cmake_parse_arguments(arg "SHARED;WIDGETS;PIXELS" "" "PUBLIC;PRIVATE" ${ARGN})
    _mc_sources(sources)
    if(arg_SHARED)
        add_library(${name} SHARED ${sources})
    else()
        add_library(${name} STATIC ${sources})
    endif()
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF DEFINE_SYMBOL "")
    # While this stamp stands, CMake 3.25 does not run moc on a header that has been added since.
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)

    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include)
        target_include_directories(${name} PUBLIC include PRIVATE .)
    else()
        # A tree that shows this folder alone: including a folder that one does not link fails to compile.
        file(RELATIVE_PATH path ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
        string(REGEX REPLACE "^(src|tests)/" "" path ${path})
        set(link ${CMAKE_BINARY_DIR}/layers/${name}/${path})
        cmake_path(GET link PARENT_PATH parent)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${link} SYMBOLIC)
        target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/layers/${name})
    endif()

    target_link_libraries(${name} PUBLIC Qt6::Gui $<$<BOOL:${arg_WIDGETS}>:Qt6::Widgets> ${arg_PUBLIC}
                                  PRIVATE ${arg_PRIVATE})
    if(arg_PIXELS)
        target_compile_options(${name} PRIVATE $<IF:$<CONFIG:Release>,-O3,-O2>)
    elseif(arg_WIDGETS)
        target_precompile_headers(${name} REUSE_FROM PchWidgets)
    else()
        target_precompile_headers(${name} REUSE_FROM PchCore)
    endif()
endfunction()

# mc_program(<name> <targets to link>)
function(mc_program name)
    _mc_sources(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# mc_test(<name> <targets to link>): a GoogleTest program in build/tests. CTest labels its tests <name>.
function(mc_test name)
    mc_program(${name} TestMain ${ARGN})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_precompile_headers(${name} REUSE_FROM PchTests)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${name})
endfunction()

# mc_benchmarks(<name> <targets to link>): adds the folder's cases to mattecraft-bench.
function(mc_benchmarks name)
    _mc_sources(sources)
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PUBLIC benchmark::benchmark TestSupport ${ARGN})
    # For the size of the pictures that the rows make.
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(mattecraft-bench PRIVATE ${name})
endfunction()
