# CheckThreadedRun.cmake over made-up test files and runs: it passes a run of every marked test but
# those marked too slow, and fails, naming what is missing, a run that ran less. Run as:
#   cmake -DCHECK=<CheckThreadedRun.cmake> -DWORK=<scratch folder> -P CheckThreadedRunTest.cmake
include(${CMAKE_CURRENT_LIST_DIR}/CheckCases.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tests/app" "${WORK}/tests/game")

file(WRITE "${WORK}/tests/app/LoopTest.cpp" "// The loop.
// threaded: the cursor thread.
#include <thread>

TEST(LoopTest, DrawsAFrame)
{
}

TEST(LoopTest, SleepsWhenStill)
{
}

TEST(LoadingThread, RunsTheLoading)
{
}
")
# The mark names the test right after it, and only that one.
file(WRITE "${WORK}/tests/game/JourneysTest.cpp" "// threaded: the loading thread.
TEST_F(Journey, AWholeGame)
{
}

// too slow under the thread sanitizer: it plays every level (an hour there); the other journeys
// have its threads.
TEST_F(Journey, EveryLevelWon)
{
}

TEST_F(Journey, TheMenuComesBack)
{
}

TEST_P(ModesPlay, EveryLevel)
{
}
INSTANTIATE_TEST_SUITE_P(Shipped, ModesPlay, ::testing::Range(0, 3));
")
file(WRITE "${WORK}/tests/game/RulesTest.cpp" "TEST(Rules, Load)\n{\n}\n")

# The JUnit text of a run of the given tests, "<name> <status>" each.
function(junit out)
    set(text "<testsuite>\n")
    foreach(pair ${ARGN})
        string(REPLACE " " ";" pair "${pair}")
        list(GET pair 0 name)
        list(GET pair 1 status)
        string(APPEND text "<testcase name=\"${name}\" classname=\"${name}\" time=\"1\" status=\"${status}\">"
                           "<system-out>[ RUN      ] ${name}</system-out></testcase>\n")
    endforeach()
    set(${out} "${text}</testsuite>\n" PARENT_SCOPE)
endfunction()
set(all "LoopTest.DrawsAFrame run" "LoopTest.SleepsWhenStill run" "LoadingThread.RunsTheLoading run"
        "Journey.AWholeGame run" "Journey.TheMenuComesBack run" "Shipped/ModesPlay.EveryLevel/0 run"
        "Shipped/ModesPlay.EveryLevel/1 run" "Shipped/ModesPlay.EveryLevel/2 run")
# The run of all but the given tests, and of the given changes ("<test> <status>" in place of the
# test's own line).
function(run_without out)
    cmake_parse_arguments(ARG "" "" "CHANGED" ${ARGN})
    set(pairs ${all})
    foreach(test ${ARG_UNPARSED_ARGUMENTS})
        list(REMOVE_ITEM pairs "${test} run")
    endforeach()
    foreach(change ${ARG_CHANGED})
        string(REGEX REPLACE " .*" "" test "${change}")
        list(TRANSFORM pairs REPLACE "^${test} run$" "${change}")
    endforeach()
    junit(text ${pairs})
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Each case's input is the run's JUnit text ("none": no file).

run_without(run)
add_case(complete "${run}" "pass")
junit(run ${all} "Rules.Load run" "Journey.EveryLevelWon run")
add_case(more_than_marked "${run}" "pass")
run_without(run "Shipped/ModesPlay.EveryLevel/0" CHANGED "Shipped/ModesPlay.EveryLevel/1 fail")
add_case(one_instance_passed "${run}" "pass")
add_case(no_results "none" "RESULTS")
add_case(empty "<testsuite tests=\"0\">\n</testsuite>\n" "no test ran")
run_without(run "LoopTest.SleepsWhenStill")
add_case(one_of_two_tests_left_out "${run}" "LoopTest.SleepsWhenStill (app/LoopTest.cpp) did not run")
# What a mark left set for the rest of its file leaves out.
run_without(run "Journey.TheMenuComesBack" "Shipped/ModesPlay.EveryLevel/0" "Shipped/ModesPlay.EveryLevel/1"
            "Shipped/ModesPlay.EveryLevel/2")
add_case(mark_swallowed_the_rest "${run}" "Journey.TheMenuComesBack (game/JourneysTest.cpp) did not run")
add_case(mark_swallowed_a_parameterized_test "${run}" "ModesPlay.EveryLevel (game/JourneysTest.cpp) did not run")
run_without(run "Journey.TheMenuComesBack")
add_case(mark_swallowed_the_next_test "${run}" "Journey.TheMenuComesBack (game/JourneysTest.cpp) did not run")
run_without(run "Journey.AWholeGame")
string(APPEND run "<testcase name=\"Journeys.AWholeGame\" status=\"run\"></testcase>\n")
add_case(suite_renamed "${run}" "Journey.AWholeGame (game/JourneysTest.cpp) did not run")
run_without(run "Journey.AWholeGame" "Journey.TheMenuComesBack" "Shipped/ModesPlay.EveryLevel/0"
            "Shipped/ModesPlay.EveryLevel/1" "Shipped/ModesPlay.EveryLevel/2")
string(APPEND run "<testcase name=\"game_tests_NOT_BUILT\" status=\"notrun\"></testcase>\n")
add_case(program_not_built "${run}" "the program game_tests was not built")
run_without(run CHANGED "LoopTest.DrawsAFrame notrun")
add_case(test_skipped "${run}" "LoopTest.DrawsAFrame (app/LoopTest.cpp) did not run")
run_without(run CHANGED "LoadingThread.RunsTheLoading fail")
add_case(test_failed "${run}" "LoadingThread.RunsTheLoading (app/LoopTest.cpp) did not run")
run_without(run CHANGED "Shipped/ModesPlay.EveryLevel/0 fail" "Shipped/ModesPlay.EveryLevel/1 fail"
            "Shipped/ModesPlay.EveryLevel/2 notrun")
add_case(no_instance_passed "${run}" "ModesPlay.EveryLevel (game/JourneysTest.cpp) did not run")

set(wrong "")
foreach(name ${cases})
    file(REMOVE "${WORK}/results.xml")
    if(NOT input_${name} STREQUAL "none")
        file(WRITE "${WORK}/results.xml" "${input_${name}}")
    endif()
    # The tests folder named as make tsan names it, from where it runs.
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCES=tests -DRESULTS=results.xml -P ${CHECK}
                    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    check_outcome(${name} "${expected_${name}}" "${status}" "${err}" wrong)
endforeach()

# A test whose name is not on its TEST line cannot be told from the run: the check says so.
file(APPEND "${WORK}/tests/app/LoopTest.cpp" "TEST(LoopTest,\n     StopsWhenAsked)\n{\n}\n")
run_without(run)
file(WRITE "${WORK}/results.xml" "${run}")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCES=${WORK}/tests -DRESULTS=${WORK}/results.xml -P ${CHECK}
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(status EQUAL 0 OR NOT err MATCHES "app/LoopTest.cpp: a test whose name is not on its line")
    list(APPEND wrong "split_test_line: not told:\n${err}")
endif()
file(REMOVE_RECURSE "${WORK}")

if(wrong)
    list(JOIN wrong "\n" text)
    message(FATAL_ERROR "${text}")
endif()
