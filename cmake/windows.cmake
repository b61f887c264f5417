# The Windows build's dependencies, none of which Debian ships for MinGW: the
# libraries' own Debian headers (header_deps.cmake), GoogleTest from Debian's
# sources, the compiler's runtime DLLs beside the binaries, and Wine to run them.

include(${CMAKE_CURRENT_LIST_DIR}/header_deps.cmake)

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# Its own CMake defines GTest::gtest and GTest::gtest_main.
add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# One C++ runtime for every module, so strings, handlers and exceptions cross
# between the plugin, the host library and the programs unharmed.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS ${dll_path})
    message(FATAL_ERROR "the cross compiler has no ${dll}")
  endif()
  file(COPY ${dll_path} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
endforeach()

# Every Windows program runs under Wine, in a prefix of its own inside the build tree.
find_program(QORVELLE_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QORVELLE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT QORVELLE_WINE OR NOT QORVELLE_WINESERVER)
  message(FATAL_ERROR "Wine is missing: scripts/setup installs it")
endif()
set(QORVELLE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine_run.sh.in ${CMAKE_BINARY_DIR}/wine_run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine_run.sh)
