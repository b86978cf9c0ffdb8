# Every test's name says what it tests: none may hold a printed object
# (bytes, heap addresses) or a bare case index, which change from one build
# to the next and say nothing. Run as: cmake -DCTEST=... -DBUILD=... -P this.
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N
                OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest -N failed")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(bad "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *Test +#[0-9]+: (.*)$")
    set(name "${CMAKE_MATCH_1}")
    string(LENGTH "${name}" length)
    if(length GREATER 110 OR name MATCHES "object <|GetParam|/[0-9]+$| ")
      string(APPEND bad "\n  ${name}")
    endif()
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "test names that say nothing of their case:${bad}")
endif()
