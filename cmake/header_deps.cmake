# spdlog, fmt, nlohmann/json and utfcpp from their Debian headers alone, for the builds Debian ships no libraries for
# (Windows, the web page).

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
add_library(qorvelle_utfcpp INTERFACE)
target_include_directories(qorvelle_utfcpp SYSTEM INTERFACE ${QORVELLE_DEPS_INCLUDE})

# spdlog from the same headers, its implementation compiled once (it costs some
# twenty seconds in every file that includes it otherwise) into each module that
# links it, as the header-only form would have put it there. Debian's copy uses
# the external fmt.
if(WIN32)
  set(spdlog_console ${CMAKE_CURRENT_LIST_DIR}/spdlog_console_windows.cpp)
else()
  set(spdlog_console ${CMAKE_CURRENT_LIST_DIR}/spdlog_console_posix.cpp)
endif()
add_library(qorvelle_spdlog STATIC ${CMAKE_CURRENT_LIST_DIR}/spdlog_compiled.cpp ${spdlog_console})
target_compile_definitions(qorvelle_spdlog PUBLIC SPDLOG_COMPILED_LIB)
target_link_libraries(qorvelle_spdlog PUBLIC qorvelle_fmt_header_only)
add_library(spdlog::spdlog ALIAS qorvelle_spdlog)
