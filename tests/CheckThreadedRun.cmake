# Fails unless a run of the threaded tests ran every one of them: every TEST, TEST_F and TEST_P of
# every test file with a line "// threaded: " (at least one instance of a parameterized test), but
# the test right after each line "// too slow under the thread sanitizer: ", one test per such line,
# must have run and passed. It fails, naming them, when the run ran no test, when a program was not
# built (its <program>_NOT_BUILT test was selected), or when such a test did not run and pass (left
# out by the run's filter, not found, skipped or failed). ctest fails on its own when a test fails.
# It reads the test files itself, not what the configure step made of them: a filter that leaves
# out more than the marks name fails here.
# Run as: cmake -DSOURCES=<the tests folder> -DRESULTS=<JUnit file of the run>
#               -P CheckThreadedRun.cmake
# SOURCES is searched, sub-folders too, for *.cpp files; RESULTS is written by ctest --output-junit.
foreach(input SOURCES RESULTS)
    if(NOT EXISTS "${${input}}")
        message(FATAL_ERROR "threaded run: ${input} '${${input}}' is missing")
    endif()
endforeach()

# The marked tests, "<suite>.<test>", and the file of each.
get_filename_component(SOURCES "${SOURCES}" ABSOLUTE)
file(GLOB_RECURSE files "${SOURCES}/*.cpp")
set(expected "")
set(marked_files 0)
set(slow_count 0)
foreach(source ${files})
    file(STRINGS "${source}" lines REGEX "^(// threaded: |TEST(_F|_P)?\\(|// too slow under the thread sanitizer: )")
    if(NOT lines MATCHES "(^|;)// threaded: ")
        continue()
    endif()
    math(EXPR marked_files "${marked_files} + 1")
    file(RELATIVE_PATH name "${SOURCES}" "${source}")
    set(slow FALSE)
    foreach(line ${lines})
        if(line MATCHES "^// too slow")
            set(slow TRUE)
        elseif(line MATCHES "^TEST(_F|_P)?\\( *([A-Za-z0-9_]+) *, *([A-Za-z0-9_]+) *\\)")
            if(slow)
                math(EXPR slow_count "${slow_count} + 1")
            else()
                set(test "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
                list(APPEND expected "${test}")
                set(file_of_${test} "${name}")
            endif()
            set(slow FALSE)
        elseif(line MATCHES "^TEST")
            message(FATAL_ERROR "threaded run: ${name}: a test whose name is not on its line: ${line}")
        endif()
    endforeach()
endforeach()
if(NOT expected)
    message(FATAL_ERROR "threaded run: no test file under ${SOURCES} has a test marked threaded")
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
        # A parameterized test's instances carry their instantiation's name in front and their
        # parameter behind.
        string(REGEX REPLACE "^([A-Za-z0-9_]+/)?([A-Za-z0-9_]+\\.[A-Za-z0-9_]+)(/.*)?$" "\\2" test "${name}")
        list(APPEND passed "${test}")
    endif()
endforeach()

foreach(test ${expected})
    list(FIND passed "${test}" index)
    if(index LESS 0)
        list(APPEND bad "${test} (${file_of_${test}}) did not run and pass")
    endif()
endforeach()

if(bad)
    list(REMOVE_DUPLICATES bad)
    list(JOIN bad "\n  " text)
    message(FATAL_ERROR "threaded run: fewer tests ran than are marked threaded:\n  ${text}")
endif()
list(LENGTH passed count)
list(LENGTH expected expected_count)
message(STATUS "threaded run: ${count} tests ran and passed, every one of the ${expected_count} tests of the "
               "${marked_files} files marked threaded (${slow_count} more marked too slow)")
