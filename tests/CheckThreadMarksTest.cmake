# The configure step's rule on threads (cmake/ThreadMarks.cmake) over made-up test files: a file
# that starts a thread or runs the game's test application passes with a line "// threaded: " or
# "// not threaded: " and a reason, and fails, naming what it starts, without. Run as:
#   cmake -DMARKS=<ThreadMarks.cmake> -DWORK=<scratch folder> -P CheckThreadMarksTest.cmake
include(${CMAKE_CURRENT_LIST_DIR}/CheckCases.cmake)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/check.cmake" "include(\"${MARKS}\")
kavo_read_test_file(\"\${SOURCE}\" lines)
kavo_check_thread_mark(\"\${SOURCE}\" \"\${lines}\")
")

set(test "TEST(Loop, Runs)\n{\n}\n")
# Each case's input is the test file's text.

add_case(no_thread "#include <vector>\n${test}" "pass")
add_case(thread_unmarked "void Run()\n{\n    std::thread([] {}).join();\n}\n${test}" "it names std::thread")
add_case(thread_marked "// threaded: a worker.\nvoid Run()\n{\n    std::thread([] {}).join();\n}\n${test}" "pass")
add_case(thread_left_out "// not threaded: the worker only ends a hung child.\n#include <thread>\n\
void Run()\n{\n    std::jthread worker([] {});\n}\n${test}" "pass")
add_case(future_unmarked "auto f = std::async([] { return 1; });\n${test}" "it names std::async")
add_case(game_app_unmarked "using gametest::TestGameApp;\n${test}" "it names TestGameApp")
add_case(loading_thread_unmarked "    app.StartLoadingThread();\n${test}" "it names StartLoadingThread")
add_case(bot_jobs_unmarked "    RunJobs(4, 3, [&](int) {});\n${test}" "it names RunJobs")
# A bracket left open on a line must not hide the lines after it.
add_case(after_an_open_bracket "int a[] = {1,\n    2};\nauto b = x[0;\n\
    std::thread([] {}).join();\n${test}" "it names std::thread")
add_case(only_in_a_comment "// Unlike std::thread, nothing here runs beside the test.\n${test}" "pass")
add_case(no_test "void Helper()\n{\n    std::thread([] {}).join();\n}\n" "pass")
add_case(mark_without_reason "// threaded: \nvoid Run()\n{\n    std::thread([] {}).join();\n}\n${test}"
         "gives no reason")
add_case(both_marks "// threaded: a worker.\n// not threaded: none.\n${test}" "says both")

set(wrong "")
foreach(name ${cases})
    file(WRITE "${WORK}/${name}Test.cpp" "${input_${name}}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${WORK}/${name}Test.cpp -P ${WORK}/check.cmake
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    check_outcome(${name} "${expected_${name}}" "${status}" "${err}" wrong)
endforeach()
file(REMOVE_RECURSE "${WORK}")

if(wrong)
    list(JOIN wrong "\n" text)
    message(FATAL_ERROR "${text}")
endif()
