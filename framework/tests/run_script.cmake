# Runs PROGRAM --script SCRIPT in WORKDIR with a private settings folder and
# checks the result against EXPECTED: its first line is "status N", every
# further line must appear in the transcript, in this order.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
set(ENV{QZ_SETTINGS_DIR} ${WORKDIR}/settings)
execute_process(COMMAND ${PROGRAM} --script ${SCRIPT}
                WORKING_DIRECTORY ${WORKDIR}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE transcript
                ERROR_VARIABLE errors
                TIMEOUT 30)
file(STRINGS ${EXPECTED} lines)
list(POP_FRONT lines first)
string(REGEX REPLACE "^status " "" want_status "${first}")
if(NOT status STREQUAL want_status)
  message(FATAL_ERROR "exit status ${status}, expected ${want_status}\n--- transcript\n${transcript}\n--- errors\n${errors}")
endif()
set(rest "${transcript}")
foreach(line IN LISTS lines)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "transcript lacks (in order): ${line}\n--- transcript\n${transcript}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR after "${at} + ${length}")
  string(SUBSTRING "${rest}" ${after} -1 rest)
endforeach()
