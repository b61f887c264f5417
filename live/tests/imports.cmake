# The live plugin's imports (imports.py) against imports.out: only the host's names from the host's library.
# -DPYTHON= -DOBJDUMP= -DCXXFILT= -DDLL= -DHOST_LIBRARY= -DEXPECTED=
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/imports.py ${OBJDUMP} ${CXXFILT} ${DLL} ${HOST_LIBRARY}
                OUTPUT_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "imports.py failed (${status})")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../tests/expected_output.cmake)
qorvelle_expect("${output}" ${EXPECTED} "the imports of ${DLL}")
