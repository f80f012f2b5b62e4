# What the tests of the build's own checks share (CheckThreadedRunTest.cmake,
# CheckThreadMarksTest.cmake): their made-up cases, and a case's outcome against what was expected
# of it.

# add_case(<name> <input> <expected>): a case with what the check is given (input_<name>) and the
# outcome expected (expected_<name>: "pass", or a piece of the failure's words); cases lists them.
set(cases "")
macro(add_case name input expected)
    list(APPEND cases "${name}")
    set(input_${name} "${input}")
    set(expected_${name} "${expected}")
endmacro()

# check_outcome(<name> <expected> <status> <err> <wrong_list>): expected is "pass" (status 0) or
# a piece of the failure's words (runs of blanks and line ends read as one blank on both sides); a
# case that went otherwise is added, with what it said, to the list named by wrong_list.
function(check_outcome name expected status err wrong_list)
    set(list ${${wrong_list}})
    if(expected STREQUAL "pass")
        if(NOT status EQUAL 0)
            list(APPEND list "${name}: failed where it should pass:\n${err}")
        endif()
    elseif(status EQUAL 0)
        list(APPEND list "${name}: passed where it should fail")
    else()
        string(REGEX REPLACE "[ \n]+" " " said "${err}")
        string(REGEX REPLACE "[ \n]+" " " piece "${expected}")
        string(FIND "${said}" "${piece}" at)
        if(at LESS 0)
            list(APPEND list "${name}: the failure does not say '${expected}':\n${err}")
        endif()
    endif()
    set(${wrong_list} "${list}" PARENT_SCOPE)
endfunction()
