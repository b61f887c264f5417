# Runs qorvelle-check in the fixture folder and compares its output and exit status with the expected file.
# -DCHECK= -DFIXTURES= -DEXPECTED= -DACTUAL=<where to leave a differing output> -DARGS=<;-list> [-DEMULATOR=]
# With QORVELLE_UPDATE=1 in the environment, the output is written to EXPECTED instead.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EMULATOR} ${CHECK} ${ARGS}
                WORKING_DIRECTORY ${FIXTURES}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" output "${output}")
string(APPEND output "exit: ${status}\n")
if("$ENV{QORVELLE_UPDATE}" STREQUAL "1")
  file(WRITE ${EXPECTED} "${output}")
  return()
endif()
file(READ ${EXPECTED} expected)
if(NOT output STREQUAL expected)
  file(WRITE ${ACTUAL} "${output}")
  message(FATAL_ERROR "qorvelle-check ${ARGS}: output differs from ${EXPECTED}\n"
                      "--- expected\n${expected}--- actual\n${output}--- standard error\n${errors}")
endif()
