# cmake -DSORVANE_SOURCE=<tree> -DWORK=<dir> -P LinkOrderTest.cmake
# Configures the tiny project of link-order/ with each link of a table and checks
# that a windows link up the build order stops the configuration naming both
# targets, and that downward links and allowed ones configure.
set(project ${SORVANE_SOURCE}/cmake/tests/link-order)
set(failures 0)

# case: <name> <link> <allow> <expected result: ok|refused>
function(run_case name link allow expect)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${project} -B ${dir} -DSORVANE_CMAKE=${SORVANE_SOURCE}/cmake/Sorvane.cmake
            -DLINK=${link} -DALLOW=${allow}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  set(ok TRUE)
  if(expect STREQUAL "refused")
    if(rc EQUAL 0)
      set(ok FALSE)
    endif()
    foreach(t sorvane_basso_windows ${link})
      string(FIND "${err}" "${t}" at)
      if(at EQUAL -1)
        set(ok FALSE)
      endif()
    endforeach()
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

run_case(nessun_legame "" OFF ok)
run_case(verso_il_basso sorvane_basso OFF ok)
run_case(verso_motore_alto sorvane_alto OFF refused)
run_case(verso_finestre_alte sorvane_alto_windows OFF refused)
run_case(concesso sorvane_alto ON ok)

file(REMOVE_RECURSE ${WORK})
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
