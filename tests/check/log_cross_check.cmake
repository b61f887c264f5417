# A server's own log read back: qorvelle-host plays a session with --host-log (a start, a reload with another file,
# a reload that fails), and qorvelle-check --log holds that log against a file, timestamps, the process id and the
# work folder masked; then the paths it learned, fed back with --items, leave none the catalogue lacks.
# -DCHECK= -DHOST= -DPLUGIN= -DSCRIPT= -DCONFIG= -DEXPECTED= -DWORK_DIR= [-DEMULATOR=] [-DHOST_STATUS=<qorvelle-host's
# exit status, 0 unless the host ends the process>] [-DROTATE_AT=<the rotating run's part size, 400 bytes by default>]
# The expected file as tests/expected_output.cmake keeps it (QORVELLE_UPDATE=1 writes it back).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/server)
execute_process(COMMAND ${EMULATOR} ${HOST} --server-dir ${WORK_DIR}/server --plugin ${PLUGIN} --host-log ${SCRIPT}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT ROTATE_AT)
  set(ROTATE_AT 400)
endif()
if(NOT HOST_STATUS)
  set(HOST_STATUS 0)
endif()
if(NOT status EQUAL HOST_STATUS)
  message(FATAL_ERROR "qorvelle-host ended with ${status}, not ${HOST_STATUS}")
endif()
get_filename_component(config_dir ${CONFIG} DIRECTORY)
get_filename_component(config_name ${CONFIG} NAME)
execute_process(COMMAND ${EMULATOR} ${CHECK} --log ${WORK_DIR}/server/logs --config ${config_name}
                        --log-items ${WORK_DIR}/mine.txt
                WORKING_DIRECTORY ${config_dir} OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" output "${output}")
string(REPLACE "${WORK_DIR}" "WORK" output "${output}")
string(REGEX REPLACE "[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9]" "MM/DD/YY HH:MM" output "${output}")
string(REGEX REPLACE "ArkApi_[0-9]+_[0-9]+-[0-9]+-[0-9]+_[0-9]+-[0-9]+" "ArkApi_PID_DATE" output "${output}")
string(APPEND output "${errors}exit: ${status}\n")
include(${CMAKE_CURRENT_LIST_DIR}/../expected_output.cmake)
qorvelle_expect("${output}" ${EXPECTED} "qorvelle-check --log")

# The same session with the log rotating every few lines: its parts read in the order written give the same answer.
file(MAKE_DIRECTORY ${WORK_DIR}/rotating)
execute_process(COMMAND ${EMULATOR} ${HOST} --server-dir ${WORK_DIR}/rotating --plugin ${PLUGIN} --host-log
                        --host-log-size ${ROTATE_AT} ${SCRIPT} OUTPUT_QUIET)
file(GLOB parts ${WORK_DIR}/rotating/logs/*.log)
list(LENGTH parts part_count)
if(part_count LESS 2)
  message(FATAL_ERROR "the rotating log has ${part_count} parts, not several")
endif()
execute_process(COMMAND ${EMULATOR} ${CHECK} --log ${WORK_DIR}/rotating/logs --config ${config_name}
                WORKING_DIRECTORY ${config_dir} OUTPUT_VARIABLE rotated)
foreach(text output rotated)
  string(REPLACE "\r\n" "\n" ${text} "${${text}}")
  string(REGEX REPLACE "[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9]" "MM/DD/YY HH:MM" ${text} "${${text}}")
  string(REGEX REPLACE "(^|\n)logs?: [^\n]*" "" ${text} "${${text}}")
  string(REGEX REPLACE "paths the catalogue lacks:.*" "" ${text} "${${text}}")
  string(REGEX REPLACE "\nexit:.*" "" ${text} "${${text}}")
endforeach()
if(NOT rotated STREQUAL output)
  message(FATAL_ERROR "the rotated log gave\n${rotated}\n--- instead of\n${output}")
endif()

# The learned paths as the server's own mod catalogue: none left that the catalogue lacks.
execute_process(COMMAND ${EMULATOR} ${CHECK} --log ${WORK_DIR}/server/logs --config ${config_name}
                        --items ${WORK_DIR}/mine.txt
                WORKING_DIRECTORY ${config_dir} OUTPUT_VARIABLE again)
if(NOT again MATCHES "paths the catalogue lacks: 0")
  message(FATAL_ERROR "with --items of the learned paths:\n${again}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
