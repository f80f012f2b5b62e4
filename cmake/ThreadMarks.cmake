# The marks of the test files' threads, read by kavo_tests (Kavo.cmake): a line "// threaded: "
# and which threads, a line "// not threaded: " and why a file that starts threads stays out of the
# ThreadSanitizer run, and a line "// too slow under the thread sanitizer: " before a test.

# What a test file names when its tests start a thread: the standard library's and the system's
# ways, the threads of the framework and the game (the loading and cursor threads, which the main
# loop starts too, the background loader's worker, the crash report's upload and its transfer),
# the tests' own (the loopback server, the death tests' bound, the playing bot's jobs), and the
# game's test application, which runs its loading thread. Its lines of comment do not count.
set(kavo_thread_starters "std::j?thread|std::async|pthread_create|SDL_CreateThread|StartLoadingThread|\
StartCursorThread|RunMainLoop|BeginMainLoop|BackgroundLoader|HTTPTransfer|CrashWindows|LoopbackServer|\
EndIfStillRunningAfter|RunJobs|TestGameApp")

# kavo_read_test_file(<source> <out>): the lines of the test file source that say something about
# threads: its marks, its TEST lines and those naming one of kavo_thread_starters.
function(kavo_read_test_file source out)
    file(STRINGS ${source} lines
         REGEX "^(// (not )?threaded: |TEST(_F|_P)?\\( *[A-Za-z0-9_]+ *,|// too slow under the thread sanitizer: )|${kavo_thread_starters}")
    # An unmatched bracket in a line of code would join the lines that follow it into one.
    string(REPLACE "[" "(" lines "${lines}")
    string(REPLACE "]" ")" lines "${lines}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# kavo_check_thread_mark(<source> <lines>): fails the configure step when the test file source
# defines tests and starts a thread (lines, from kavo_read_test_file, name one of the starters
# outside a comment) but says neither "// threaded: " nor why it is "// not threaded: ".
function(kavo_check_thread_mark source lines)
    set(marks "")
    set(starts "")
    set(tests FALSE)
    foreach(line ${lines})
        if(line MATCHES "^// (not )?threaded: *$")
            message(SEND_ERROR "${source}: '${line}' gives no reason")
        elseif(line MATCHES "^// (not )?threaded: ")
            list(APPEND marks "${CMAKE_MATCH_0}")
        elseif(line MATCHES "^TEST")
            set(tests TRUE)
        endif()
        if(NOT line MATCHES "^ *//" AND line MATCHES "${kavo_thread_starters}")
            list(APPEND starts "${CMAKE_MATCH_0}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES marks)
    list(LENGTH marks count)
    if(count GREATER 1)
        message(SEND_ERROR "${source} says both '// threaded: ' and '// not threaded: '")
    elseif(tests AND starts AND count EQUAL 0)
        list(REMOVE_DUPLICATES starts)
        list(JOIN starts ", " starts)
        message(SEND_ERROR "${source} starts threads (it names ${starts}) but has no line "
                            "\"// threaded: \" and which threads, nor \"// not threaded: \" and why it "
                            "stays out of the ThreadSanitizer run (make tsan)")
    endif()
endfunction()

