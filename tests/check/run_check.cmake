# Runs qorvelle-check in the fixture folder and compares its output and exit status with the expected file.
# -DCHECK= -DFIXTURES= -DEXPECTED= -DACTUAL=<where to leave a differing output> -DARGS=<;-list> [-DEMULATOR=]
# The expected file as tests/expected_output.cmake keeps it (NAME.windows.out under an emulator where the platforms
# differ; QORVELLE_UPDATE=1 writes it back).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${EMULATOR} ${CHECK} ${ARGS}
                WORKING_DIRECTORY ${FIXTURES}
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
string(REPLACE "\r\n" "\n" output "${output}")
string(APPEND output "exit: ${status}\n")
include(${CMAKE_CURRENT_LIST_DIR}/../expected_output.cmake)
qorvelle_expect("${output}" ${EXPECTED} "qorvelle-check ${ARGS}" ACTUAL ${ACTUAL} DETAIL "--- standard error\n${errors}")
