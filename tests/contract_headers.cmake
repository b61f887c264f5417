# Every header of the contract (src/host/contract/, export.h aside, which defines the macros) puts its declarations
# between QORVELLE_CONTRACT_BEGIN and QORVELLE_CONTRACT_END, so that a live build finds them in their namespace.
# -DCONTRACT_DIR=
cmake_minimum_required(VERSION 3.25)
file(GLOB headers ${CONTRACT_DIR}/*.h)
set(bad "")
foreach(header IN LISTS headers)
  get_filename_component(name ${header} NAME)
  if(name STREQUAL "export.h")
    continue()
  endif()
  file(READ ${header} text)
  if(NOT text MATCHES "\nQORVELLE_CONTRACT_BEGIN\n" OR NOT text MATCHES "\nQORVELLE_CONTRACT_END\n")
    string(APPEND bad "  ${name}\n")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "contract headers without QORVELLE_CONTRACT_BEGIN/END on lines of their own:\n${bad}")
endif()
