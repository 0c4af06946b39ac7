# Shared compile settings and the one-library-per-area helper.

add_library(tolvenmark_options INTERFACE)
# No -Wnull-dereference: it only acts in optimised builds, where g++ 12 reports paths through QPointer,
# std::function and std::optional that cannot happen. Its -Wrestrict reports std::string copies it inlined
# itself (a known false positive of that version).
target_compile_options(tolvenmark_options INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
target_compile_definitions(tolvenmark_options INTERFACE QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS)
if(TOLVENMARK_WERROR)
    target_compile_options(tolvenmark_options INTERFACE -Werror)
endif()
if(TOLVENMARK_SANITIZE)
    target_compile_options(tolvenmark_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(tolvenmark_options INTERFACE -fsanitize=address,undefined)
    target_compile_definitions(tolvenmark_options INTERFACE _GLIBCXX_ASSERTIONS)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
    # libstdc++ 12 offers <expected> only from concepts level 202002L, which clang 16 implements but does not
    # announce.
    target_compile_options(tolvenmark_options INTERFACE
        -U__cpp_concepts -D__cpp_concepts=202002L -Wno-builtin-macro-redefined)
endif()
if(TOLVENMARK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
        message(FATAL_ERROR "TOLVENMARK_FUZZ needs clang 16 or later (on Debian 12: clang-16, libclang-rt-16-dev)")
    endif()
    # Coverage for libFuzzer in everything the targets link; each target links the fuzzer's own main.
    target_compile_options(tolvenmark_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# tolvenmark_area(<name> [DEPS <targets>...]): a static library from every source under src/<name>/.
function(tolvenmark_area name)
    cmake_parse_arguments(AREA "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.h)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    # Headers stay in the list so that AUTOMOC sees every Q_OBJECT header as soon as it is added.
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(cpp_sources)
        add_library(tolvenmark_${name} STATIC ${sources})
        set(scope PUBLIC)
    else()
        # An area not written yet: its dependents still link.
        add_library(tolvenmark_${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(tolvenmark_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(tolvenmark_${name} ${scope} tolvenmark_options ${AREA_DEPS})
endfunction()

# tolvenmark_tests(<area> [GUI] [DEPS <targets>...]): one test binary from every source under tests/<area>/.
function(tolvenmark_tests area)
    cmake_parse_arguments(T "GUI" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
    # Programs that tests start as processes of their own.
    list(FILTER sources EXCLUDE REGEX "/programs/")
    if(NOT sources)
        return()
    endif()
    add_executable(tests_${area} ${sources})
    if(T_GUI)
        target_link_libraries(tests_${area} PRIVATE tolvenmark_testmain_gui)
    else()
        target_link_libraries(tests_${area} PRIVATE tolvenmark_testmain)
    endif()
    target_link_libraries(tests_${area} PRIVATE tolvenmark_fakes ${T_DEPS} GTest::gmock)
    target_compile_definitions(tests_${area} PRIVATE
        TOLVENMARK_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
        TOLVENMARK_TEST_SCRIPTS="${CMAKE_CURRENT_SOURCE_DIR}/scripts")
    # Every parameterised suite names its rows, so CTest shows "Suite/Test.Case/RowName" and leaves out the
    # printed parameter (NO_PRETTY_VALUES); the value still shows where a row fails.
    gtest_discover_tests(tests_${area} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TRUE
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=UTC;LC_ALL=C.UTF-8")
endfunction()
