# cmake -DSORVANE_SOURCE=<tree> -DWORK=<dir> -P DependsOrderTest.cmake
# Configures the tiny project of depends-order/ in both orders: a subsystem whose
# DEPENDS names one defined after it stops the configuration, naming both; the
# downward order configures.
set(project ${SORVANE_SOURCE}/cmake/tests/depends-order)
set(failures 0)

# case: <name> <order> <expected result: ok|refused>
function(run_case name order expect)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${project} -B ${dir} -DSORVANE_CMAKE=${SORVANE_SOURCE}/cmake/Sorvane.cmake
            "-DORDER=${order}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  set(ok TRUE)
  if(expect STREQUAL "refused")
    string(FIND "${err}" "Subsystem alto names basso in DEPENDS, but basso is not defined before it" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      set(ok FALSE)
    endif()
  elseif(NOT rc EQUAL 0)
    set(ok FALSE)
  endif()
  if(ok)
    message(STATUS "ok   ${name}")
  else()
    message(STATUS "FAIL ${name}: exit ${rc}, expected ${expect}\n${err}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  endif()
endfunction()

run_case(verso_il_basso "basso;alto" ok)
run_case(verso_l_alto "alto;basso" refused)

file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
