# CheckThreadedRun.cmake over made-up runs: it passes a run of every threaded suite and fails,
# naming what is missing, a run that ran less. Run as:
#   cmake -DCHECK=<CheckThreadedRun.cmake> -DWORK=<scratch folder> -P CheckThreadedRunTest.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

set(suites "app_tests LoopTest\napp_tests LoadingThread\ngame_tests Journey\ngame_tests ModesPlay\n")
function(testcase name status)
    set(line "<testcase name=\"${name}\" classname=\"${name}\" time=\"1\" status=\"${status}\">")
    set(case "${line}<system-out>[ RUN      ] ${name}</system-out></testcase>\n" PARENT_SCOPE)
endfunction()
set(all "")
foreach(pair "LoopTest.DrawsAFrame run" "LoopTest.SleepsWhenStill run" "LoadingThread.RunsTheLoading run"
             "Journey.AWholeGame run" "Shipped/ModesPlay.EveryLevel/0 run")
    string(REPLACE " " ";" pair "${pair}")
    testcase(${pair})
    string(APPEND all "${case}")
endforeach()

# Each case: its name, the run's JUnit text ("none": no file), the expected outcome ("pass", or a
# piece of the failure's message).
set(cases "")
macro(add_case name run expected)
    list(APPEND cases "${name}")
    set(run_${name} "${run}")
    set(expected_${name} "${expected}")
endmacro()

add_case(complete "<testsuite>\n${all}</testsuite>\n" "pass")
add_case(no_results "none" "RESULTS file")
add_case(empty "<testsuite tests=\"0\">\n</testsuite>\n" "no test ran")
string(REPLACE "Journey.AWholeGame" "Journeys.AWholeGame" renamed "${all}")
add_case(suite_not_selected "<testsuite>\n${renamed}</testsuite>\n" "the suite Journey (game_tests)")
testcase(game_tests_NOT_BUILT notrun)
string(REGEX REPLACE "<testcase name=\"Journey[^\n]*\n" "${case}" unbuilt "${all}")
add_case(program_not_built "<testsuite>\n${unbuilt}</testsuite>\n" "the program game_tests was not built")
string(REPLACE "EveryLevel/0\" time=\"1\" status=\"run\"" "EveryLevel/0\" time=\"1\" status=\"notrun\"" skipped
               "${all}")
add_case(only_test_skipped "<testsuite>\n${skipped}</testsuite>\n" "the suite ModesPlay (game_tests)")
string(REPLACE "LoadingThread.RunsTheLoading\" time=\"1\" status=\"run\"" "LoadingThread.RunsTheLoading\" time=\"1\" status=\"fail\""
               failed "${all}")
add_case(only_test_failed "<testsuite>\n${failed}</testsuite>\n" "the suite LoadingThread (app_tests)")

file(WRITE "${WORK}/suites.txt" "${suites}")
set(wrong "")
foreach(name ${cases})
    file(REMOVE "${WORK}/results.xml")
    if(NOT run_${name} STREQUAL "none")
        file(WRITE "${WORK}/results.xml" "${run_${name}}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DSUITES=${WORK}/suites.txt -DRESULTS=${WORK}/results.xml
                            -P ${CHECK}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected_${name} STREQUAL "pass")
        if(NOT status EQUAL 0)
            list(APPEND wrong "${name}: failed where it should pass:\n${err}")
        endif()
    elseif(status EQUAL 0)
        list(APPEND wrong "${name}: passed where it should fail")
    else()
        string(FIND "${err}" "${expected_${name}}" at)
        if(at LESS 0)
            list(APPEND wrong "${name}: the failure does not say '${expected_${name}}':\n${err}")
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(wrong)
    list(JOIN wrong "\n" text)
    message(FATAL_ERROR "${text}")
endif()
