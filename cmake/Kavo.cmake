# Shared build settings and the two helpers every folder uses.

add_library(kavo_options INTERFACE)
target_compile_options(kavo_options INTERFACE -Wall -Wextra)
# Crash reports walk the stack along the saved frame pointers when the unwinder cannot.
target_compile_options(kavo_options INTERFACE -fno-omit-frame-pointer)
if(KAVO_WERROR)
    target_compile_options(kavo_options INTERFACE -Werror)
endif()
if(KAVO_SANITIZE)
    target_compile_options(kavo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                  -fno-sanitize-recover=undefined)
    target_link_options(kavo_options INTERFACE -fsanitize=address,undefined)
endif()
if(KAVO_TSAN)
    if(KAVO_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer does not go together with AddressSanitizer")
    endif()
    target_compile_options(kavo_options INTERFACE -fsanitize=thread)
    target_link_options(kavo_options INTERFACE -fsanitize=thread)
endif()
if(KAVO_FUZZ)
    # Coverage for libFuzzer in every library; the fuzz targets add the fuzzer's own main.
    target_compile_options(kavo_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                  -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(kavo_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(kavo_options INTERFACE ${PROJECT_SOURCE_DIR})

# kavo_library(<name> [FOLDERS sub-folders...] [DEPENDS targets...] [PRIVATE_DEPENDS targets...])
# A static library made of every .cpp file in the calling folder (or, with FOLDERS, in each of the
# named sub-folders of it) except Main.cpp (a program's entry point). Headers are included from the
# project root, as in #include "base/Random.h" or #include "platform/files/Files.h".
function(kavo_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_FOLDERS)
        list(TRANSFORM ARG_FOLDERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE folders)
    endif()
    set(sources "")
    set(headers "")
    foreach(folder ${folders})
        file(GLOB folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp)
        file(GLOB folder_headers CONFIGURE_DEPENDS ${folder}/*.h)
        list(APPEND sources ${folder_sources})
        list(APPEND headers ${folder_headers})
    endforeach()
    list(FILTER sources EXCLUDE REGEX "/Main\\.cpp$")
    add_library(${name} STATIC ${sources} ${headers})
    target_link_libraries(${name} PUBLIC kavo_options ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/ThreadMarks.cmake)

# kavo_tests(<name> DEPENDS targets... [TIMEOUT seconds] [ONLY_WRAPPED gtest-patterns])
# A GoogleTest executable made of every .cpp file in the calling folder, registered with CTest;
# TIMEOUT gives its tests a limit of their own in place of the preset's. ONLY_WRAPPED names the
# tests (a colon-separated gtest pattern) that are not registered one by one: they mean
# something only inside a wrapper that the folder registers itself.
# A test file of threaded code (its tests start threads, or test code that several threads run)
# says so in a comment line of its own beginning "// threaded: ", followed by which threads. Every
# suite such a file defines is registered with the label "threaded", which the ThreadSanitizer run
# selects (make tsan), and the program joins the target threaded_tests. The test right after a
# line "// too slow under the thread sanitizer: " and why (one test per such line) is left out of
# that run; the other runs have it as any other. The run's check (tests/CheckThreadedRun.cmake)
# reads the marked files itself and fails unless every other test of theirs ran and passed.
# A test file that starts a thread or runs the game's test application (it names one of
# kavo_thread_starters, cmake/ThreadMarks.cmake) without that line fails the configure step,
# unless a line "// not threaded: " says why it stays out of the ThreadSanitizer run.
# tests/TestEnvironment.cpp puts each program in a scratch folder of its own under the build tree,
# with SDL's dummy drivers, and keeps per-user data and single-instance locks inside that folder.
function(kavo_tests name)
    cmake_parse_arguments(ARG "" "TIMEOUT;ONLY_WRAPPED" "DEPENDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp)
    target_link_libraries(${name} PRIVATE kavo_options ${ARG_DEPENDS} kavo_platform
                                          GTest::gtest GTest::gtest_main GTest::gmock)
    set(workdir ${CMAKE_CURRENT_BINARY_DIR}/work)
    file(MAKE_DIRECTORY ${workdir})
    target_compile_definitions(${name} PRIVATE KAVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               KAVO_BINARY_DIR="${PROJECT_BINARY_DIR}"
                                               KAVO_TEST_WORKDIR="${workdir}")
    set(properties)
    if(ARG_TIMEOUT)
        set(properties TIMEOUT ${ARG_TIMEOUT})
    endif()

    # The suites of the marked files, as gtest patterns (a parameterized suite's tests carry the
    # name of its instantiation in front), and the tests of theirs left out of the sanitizer's run.
    set(threaded_suites)
    set(slow_tests)
    foreach(source ${sources})
        kavo_read_test_file(${source} lines)
        kavo_check_thread_mark(${source} "${lines}")
        if(NOT lines MATCHES "(^|;)// threaded: ")
            continue()
        endif()
        set(slow FALSE)
        set(suites_of_file)
        foreach(line ${lines})
            if(NOT line MATCHES "^(TEST|// too slow)")
                continue()
            elseif(line MATCHES "^// too slow")
                set(slow TRUE)
                continue()
            endif()
            string(REGEX REPLACE "^TEST(_F|_P)?\\( *([A-Za-z0-9_]+) *,.*" "\\2" suite "${line}")
            list(APPEND suites_of_file ${suite})
            if(slow)
                string(REGEX MATCH "^TEST(_F|_P)?\\( *[A-Za-z0-9_]+ *, *([A-Za-z0-9_]+)" head "${line}")
                if(CMAKE_MATCH_1 STREQUAL "_P")
                    list(APPEND slow_tests "*/${suite}.${CMAKE_MATCH_2}/*")
                else()
                    list(APPEND slow_tests "${suite}.${CMAKE_MATCH_2}")
                endif()
            else()
                list(APPEND threaded_suites ${suite})
            endif()
            set(slow FALSE)
        endforeach()
        if(NOT suites_of_file)
            message(FATAL_ERROR "${source} is marked threaded but defines no test")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES threaded_suites)
    set(threaded_patterns)
    foreach(suite ${threaded_suites})
        list(APPEND threaded_patterns "${suite}.*" "*/${suite}.*")
    endforeach()
    list(JOIN threaded_patterns ":" threaded_filter)

    # The unmarked tests first, then the marked ones with their label, then the marked ones too
    # slow for the sanitizer's run without it; each leaves out the wrapped.
    set(excluded ${threaded_filter})
    if(slow_tests)
        list(APPEND excluded ${slow_tests})
    endif()
    if(ARG_ONLY_WRAPPED)
        list(APPEND excluded ${ARG_ONLY_WRAPPED})
    endif()
    list(JOIN excluded ":" excluded)
    set(filter)
    if(excluded)
        set(filter TEST_FILTER "-${excluded}")
    endif()
    set(discovery WORKING_DIRECTORY ${workdir} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    gtest_discover_tests(${name} ${discovery} ${filter} PROPERTIES ${properties})
    if(slow_tests)
        list(JOIN slow_tests ":" filter)
        gtest_discover_tests(${name} ${discovery} TEST_FILTER "${filter}" PROPERTIES ${properties})
    endif()
    if(NOT threaded_suites)
        return()
    endif()
    set(filter "${threaded_filter}")
    set(left_out ${slow_tests})
    if(ARG_ONLY_WRAPPED)
        list(APPEND left_out ${ARG_ONLY_WRAPPED})
    endif()
    if(left_out)
        list(JOIN left_out ":" left_out)
        string(APPEND filter "-${left_out}")
    endif()
    gtest_discover_tests(${name} ${discovery} TEST_FILTER "${filter}"
                         PROPERTIES ${properties} LABELS threaded)
    # A program that was not built is registered as one test, <name>_NOT_BUILT, which fails: it
    # gets the label too, so the threaded run fails rather than leaving the program out.
    set(unbuilt ${CMAKE_CURRENT_BINARY_DIR}/${name}_threaded_unbuilt.cmake)
    file(GENERATE OUTPUT ${unbuilt}
         CONTENT "if(NOT EXISTS \"$<TARGET_FILE:${name}>\")
  set_tests_properties(${name}_NOT_BUILT PROPERTIES LABELS threaded)
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${unbuilt})
    set_property(GLOBAL APPEND PROPERTY KAVO_THREADED_PROGRAMS ${name})
endfunction()

# kavo_threaded_tests(): after every kavo_tests. The target threaded_tests builds the programs with
# threaded suites.
function(kavo_threaded_tests)
    get_property(programs GLOBAL PROPERTY KAVO_THREADED_PROGRAMS)
    add_custom_target(threaded_tests)
    if(programs)
        add_dependencies(threaded_tests ${programs})
    endif()
endfunction()
