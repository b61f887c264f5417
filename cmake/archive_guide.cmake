# The guide as it comes in a download: what only the source repository has left out, what only the download needs
# shown, and the simulated server's examples kept as plain output (nothing in the download runs them).
# -DGUIDE= -DOUT=
cmake_minimum_required(VERSION 3.25)
file(READ ${GUIDE} guide)
string(REGEX REPLACE "<!-- repository -->\n[^<]*(<[^!][^<]*)*<!-- /repository -->\n" "" guide "${guide}")
string(REPLACE "<!-- archive\n" "" guide "${guide}")
string(REPLACE "\narchive -->\n" "\n" guide "${guide}")
string(REGEX REPLACE "<!-- run: qorvelle-host [^\n]* -->\n" "" guide "${guide}")
if(guide MATCHES "<!-- repository|<!-- archive|scripts/test|build/run")
  message(FATAL_ERROR "the archive's guide still holds the repository's parts")
endif()
file(WRITE ${OUT} "${guide}")
