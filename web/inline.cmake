# The page as one file: the template with the tool's script (WebAssembly and catalogue inside) and the page's own.
# -DTEMPLATE= -DSCRIPT= -DTOOL= -DVERSION= -DOUT=
cmake_minimum_required(VERSION 3.25)
file(READ ${TEMPLATE} page)
file(READ ${TOOL} tool)
file(READ ${SCRIPT} script)
# A "</script" inside a script would end it early.
foreach(part tool script)
  string(FIND "${${part}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${part} holds </script")
  endif()
endforeach()
string(REPLACE "@TOOL_SCRIPT@" "${tool}" page "${page}")
string(REPLACE "@PAGE_SCRIPT@" "${script}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUT} "${page}")
