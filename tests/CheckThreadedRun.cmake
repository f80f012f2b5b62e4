# Fails unless a run of the threaded tests ran all of them: when it ran no test, when a program
# with threaded suites was not built (its <program>_NOT_BUILT test was selected), or when a
# threaded suite has no test that ran and passed (its program left out, its tests not found, or
# every one of them skipped). ctest fails on its own when a test fails.
# Run as: cmake -DSUITES=<build>/threaded-suites.txt -DRESULTS=<JUnit file of the run>
#               -P CheckThreadedRun.cmake
# SUITES is written by the configure step (kavo_threaded_tests), a line "<program> <suite>" each;
# RESULTS by ctest --output-junit.
foreach(input SUITES RESULTS)
    if(NOT EXISTS "${${input}}")
        message(FATAL_ERROR "threaded run: ${input} file '${${input}}' is missing")
    endif()
endforeach()

file(STRINGS "${SUITES}" suites)
if(NOT suites)
    message(FATAL_ERROR "threaded run: ${SUITES} names no threaded suite")
endif()

file(READ "${RESULTS}" results)
string(REGEX MATCHALL "<testcase name=\"[^\"]*\"[^>]*>" cases "${results}")
if(NOT cases)
    message(FATAL_ERROR "threaded run: no test ran")
endif()

set(bad "")
set(passed "")
foreach(case ${cases})
    string(REGEX REPLACE "^<testcase name=\"([^\"]*)\".*" "\\1" name "${case}")
    if(name MATCHES "^(.+)_NOT_BUILT$")
        list(APPEND bad "the program ${CMAKE_MATCH_1} was not built")
    elseif(case MATCHES " status=\"run\"")
        # A parameterized suite's tests carry their instantiation's name in front.
        string(REGEX REPLACE "^([^/.]*/)?([^/.]+)\\..*" "\\2" suite "${name}")
        list(APPEND passed "${suite}")
    endif()
endforeach()

foreach(line ${suites})
    string(REGEX REPLACE " .*" "" program "${line}")
    string(REGEX REPLACE ".* " "" suite "${line}")
    list(FIND passed "${suite}" index)
    if(index LESS 0)
        list(APPEND bad "no test of the suite ${suite} (${program}) ran and passed")
    endif()
endforeach()

if(bad)
    list(REMOVE_DUPLICATES bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "threaded run: fewer tests ran than are marked threaded:\n  ${text}")
endif()
list(LENGTH cases count)
list(LENGTH suites suite_count)
message(STATUS "threaded run: ${count} tests of ${suite_count} threaded suites ran")
