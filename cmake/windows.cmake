# The Windows build's dependencies, none of which Debian ships for MinGW: the
# libraries' own Debian headers used header-only, GoogleTest from Debian's
# sources, the compiler's runtime DLLs beside the binaries, and Wine to run them.

# Only the libraries' own header folders, never the whole of /usr/include.
set(QORVELLE_DEPS_INCLUDE ${CMAKE_BINARY_DIR}/deps/include)
file(MAKE_DIRECTORY ${QORVELLE_DEPS_INCLUDE})
foreach(dir fmt spdlog nlohmann utf8cpp)
  if(NOT EXISTS ${QORVELLE_DEPS_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${QORVELLE_DEPS_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(qorvelle_fmt_header_only INTERFACE)
target_include_directories(qorvelle_fmt_header_only SYSTEM INTERFACE ${QORVELLE_DEPS_INCLUDE})
target_compile_definitions(qorvelle_fmt_header_only INTERFACE FMT_HEADER_ONLY)
add_library(fmt::fmt ALIAS qorvelle_fmt_header_only)
add_library(nlohmann_json::nlohmann_json ALIAS qorvelle_fmt_header_only)

# spdlog from the same headers, its implementation compiled once (it costs some
# twenty seconds in every file that includes it otherwise) into each module that
# links it, as the header-only form would have put it there. Debian's copy uses
# the external fmt.
add_library(qorvelle_spdlog STATIC ${CMAKE_CURRENT_LIST_DIR}/spdlog_compiled.cpp)
target_compile_definitions(qorvelle_spdlog PUBLIC SPDLOG_COMPILED_LIB)
target_link_libraries(qorvelle_spdlog PUBLIC qorvelle_fmt_header_only)
add_library(spdlog::spdlog ALIAS qorvelle_spdlog)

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
