# Run at every build: writes OUTPUT, a header that defines TOLVENMARK_BUILD, the build number shown beside the
# version. It is BUILD when the packager gave one; else the commit of SOURCE_DIR when that folder is a git
# checkout of its own (not a folder inside some other repository) and git answers; else empty, and none is
# shown. The file is rewritten only when its text changes, so an unchanged build recompiles nothing.
set(build "${BUILD}")
if(build STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --show-toplevel --short=12 HEAD
            OUTPUT_VARIABLE answer RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 20)
        string(REPLACE "\n" ";" answer "${answer}")
        list(LENGTH answer lines)
        if(NOT failed AND lines EQUAL 2)
            list(GET answer 0 top)
            list(GET answer 1 commit)
            file(REAL_PATH "${top}" top)
            file(REAL_PATH "${SOURCE_DIR}" source)
            if(top STREQUAL source)
                set(build "${commit}")
            endif()
        endif()
    endif()
endif()
# A C string literal: nothing but the characters a commit or a packager's number is written with.
string(REGEX REPLACE "[^A-Za-z0-9._+~-]" "" build "${build}")
set(text "#pragma once\n#define TOLVENMARK_BUILD \"${build}\"\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
endif()
