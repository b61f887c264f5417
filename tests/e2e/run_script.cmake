# Runs qorvelle-host on one script in a fresh server folder and compares its output, timestamps masked.
# -DHOST= -DPLUGIN= -DSCRIPT= -DEXPECTED= -DWORK_DIR= [-DSERVER=<folder to start from>] [-DEMULATOR=]
# A script line "# args: ..." adds options; "-" among them feeds the script on standard input.
# A line "# server-dir: NAME" runs the server in the folder NAME inside the work folder (UTF-8).
# -DSERVER_NAME= and -DARGS=<options, blank-separated> stand for those two lines when the caller gives them.
# The expected file as tests/expected_output.cmake keeps it (NAME.windows.out under an emulator where the platforms
# differ, NAME.VARIANT.out for -DOUTPUT_VARIANT=; QORVELLE_UPDATE=1 writes it back).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
if(SERVER)
  file(COPY ${SERVER}/ DESTINATION ${WORK_DIR})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/script_options.cmake)
qorvelle_script_options(${SCRIPT} "${SERVER_NAME}" "${ARGS}" SERVER_NAME args input_file)
set(server_dir ${WORK_DIR})
if(SERVER_NAME)
  set(server_dir ${WORK_DIR}/${SERVER_NAME})
  file(MAKE_DIRECTORY ${server_dir})
endif()

execute_process(COMMAND ${EMULATOR} ${HOST} --server-dir ${server_dir} --plugin ${PLUGIN} ${args}
                ${input_file}
                WORKING_DIRECTORY ${WORK_DIR}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)

string(REPLACE "\r\n" "\n" output "${output}")
string(REGEX REPLACE "(^|\n)[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9] " "\\1MM/DD/YY HH:MM " output
       "${output}")
string(APPEND output "exit: ${status}\n")
include(${CMAKE_CURRENT_LIST_DIR}/../expected_output.cmake)
qorvelle_expect("${output}" ${EXPECTED} "the output of ${SCRIPT}" ACTUAL ${WORK_DIR}/actual.out
                DETAIL "--- standard error\n${errors}")
file(REMOVE_RECURSE ${WORK_DIR})
