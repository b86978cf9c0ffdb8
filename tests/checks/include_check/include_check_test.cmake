# check_includes.cmake against trees of one file each: every include that
# climbs out of the include roots is refused and named, every other passes.
# Run with -DCHECK=<check_includes.cmake> -DWORK=<scratch folder>.
set(refused
    [[#include "../platform/cp437.hpp"]]
    [[#include "console/../platform/cp437.hpp"]]
    [[  #  include "../../src/platform/cp437.hpp"]]
    [[#include <../platform/cp437.hpp>]]
    [[#include "/usr/include/stdio.h"]])
set(allowed
    [[#include "console/text_screen.hpp"]]
    [[#include <vector>]]
    [[#include "fuzz_check.hpp"]]
    [[// #include "../platform/cp437.hpp" is how not to do it]])

set(failures)
function(check line expect_refused)
  file(REMOVE_RECURSE ${WORK})
  file(WRITE ${WORK}/src/console/sample.cpp "${line}\nint x;\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
                  RESULT_VARIABLE status ERROR_VARIABLE report)
  if(expect_refused AND (status EQUAL 0 OR NOT report MATCHES "src/console/sample.cpp"))
    set(failures "${failures}\n  not refused: ${line}" PARENT_SCOPE)
  elseif(NOT expect_refused AND NOT status EQUAL 0)
    set(failures "${failures}\n  refused: ${line}\n${report}" PARENT_SCOPE)
  endif()
endfunction()

foreach(line IN LISTS refused)
  check("${line}" TRUE)
endforeach()
foreach(line IN LISTS allowed)
  check("${line}" FALSE)
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "the include check is wrong:${failures}")
endif()
