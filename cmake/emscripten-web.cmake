# The web page's build: Debian's Emscripten, run by the machine's own Node.js (never emcmake's
# "--experimental-wasm-threads" emulator, which Node.js 20 refuses).
find_program(QORVELLE_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QORVELLE_NODE} CACHE FILEPATH "Runs the page's programs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
