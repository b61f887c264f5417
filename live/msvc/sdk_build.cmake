# The live targets' build against the SDK's headers: QORVELLE_SDK_INCLUDE and QORVELLE_SDK_LIBRARY, the interface
# target qorvelle_sdk_headers, and qorvelle_as_msvc(TARGET), which compiles a target as MSVC would (cross-built:
# clang in MSVC's mode through clang_as_msvc.sh; native: MSVC itself).
if(CMAKE_CROSSCOMPILING)
  # Against the real SDK's headers, compiled by clang in MSVC's mode: the workplace's copy beside this checkout,
  # or the folder the environment names.
  if(DEFINED ENV{QORVELLE_SDK_INCLUDE})
    set(sdk_default "$ENV{QORVELLE_SDK_INCLUDE}")
  else()
    get_filename_component(sdk_default ${PROJECT_SOURCE_DIR}/../shared/asaapi-sdk/AsaApi/Core/Public ABSOLUTE)
  endif()
  set(QORVELLE_SDK_INCLUDE ${sdk_default} CACHE PATH "The AsaApi SDK's Public headers (AsaApi/Core/Public)")
  set(QORVELLE_SDK_LIBRARY AsaApiSdkDouble CACHE STRING "The AsaApi SDK's import library (a target or a file)")
  if(NOT EXISTS ${QORVELLE_SDK_INCLUDE}/API/ARK/Ark.h)
    message(FATAL_ERROR "the live build compiles against the AsaApi SDK's headers: no API/ARK/Ark.h under "
                        "${QORVELLE_SDK_INCLUDE} (set QORVELLE_SDK_INCLUDE to a checkout's AsaApi/Core/Public)")
  endif()
  find_program(QORVELLE_CLANGXX NAMES clang++-14 clang++ REQUIRED)
  # The SDK's compiler pre-setup has no clang form: its MSVC branch's warning macros, defined empty.
  file(READ ${QORVELLE_SDK_INCLUDE}/API/UE/Windows/WindowsPlatformCompilerPreSetup.h presetup_text)
  string(REGEX MATCHALL "#[ \t]*define[ \t]+(PRAGMA_[A-Z0-9_]+|THIRD_PARTY_INCLUDES_[A-Z]+)" presetup_defines
         "${presetup_text}")
  set(presetup "// The SDK ships no clang pre-setup: the warning macros of its MSVC branch, defined empty.\n#pragma once\n")
  set(presetup_names)
  foreach(define IN LISTS presetup_defines)
    string(REGEX REPLACE "^#[ \t]*define[ \t]+" "" name "${define}")
    list(APPEND presetup_names ${name})
  endforeach()
  list(REMOVE_DUPLICATES presetup_names)
  list(SORT presetup_names)
  foreach(name IN LISTS presetup_names)
    string(APPEND presetup "#ifndef ${name}\n#define ${name}\n#endif\n")
  endforeach()
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/msvc/Clang/ClangPlatformCompilerPreSetup.h "${presetup}")
  # nlohmann/json alone: the live targets never see the build machine's fmt or spdlog.
  set(json_only ${CMAKE_BINARY_DIR}/deps/json-only)
  file(MAKE_DIRECTORY ${json_only})
  if(NOT EXISTS ${json_only}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${json_only}/nlohmann SYMBOLIC)
  endif()
  add_library(qorvelle_sdk_headers INTERFACE)
  target_include_directories(qorvelle_sdk_headers SYSTEM INTERFACE ${QORVELLE_SDK_INCLUDE} ${QORVELLE_SDK_INCLUDE}/API/UE
                                                                    ${json_only})
  target_include_directories(qorvelle_sdk_headers INTERFACE ${CMAKE_CURRENT_BINARY_DIR}/msvc)
  # UnrealString.h's "fmt/format.h" and the plugin's spdlog names reach the SDK's bundled copies through the shim.
  target_include_directories(qorvelle_sdk_headers BEFORE INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/shim)
  target_compile_definitions(qorvelle_sdk_headers INTERFACE FMT_HEADER_ONLY UNICODE _UNICODE)
  function(qorvelle_as_msvc target)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
                          "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/clang_as_msvc.sh;${QORVELLE_CLANGXX}")
    target_link_libraries(${target} PRIVATE qorvelle_sdk_headers)
    qorvelle_warnings(${target})
  endfunction()
else()
  # A native build, with MSVC itself and the host's import library.
  set(QORVELLE_SDK_INCLUDE "" CACHE PATH "The AsaApi SDK's Public headers (AsaApi/Core/Public)")
  set(QORVELLE_SDK_LIBRARY "" CACHE STRING "The AsaApi SDK's import library (AsaApi.lib)")
  if(QORVELLE_SDK_INCLUDE STREQUAL "" OR QORVELLE_SDK_LIBRARY STREQUAL "")
    message(FATAL_ERROR "a native live build is against the real SDK: set QORVELLE_SDK_INCLUDE (its Public folder) "
                        "and QORVELLE_SDK_LIBRARY (its AsaApi.lib)")
  endif()
  add_library(qorvelle_sdk_headers INTERFACE)
  target_include_directories(qorvelle_sdk_headers SYSTEM INTERFACE ${QORVELLE_SDK_INCLUDE} ${QORVELLE_SDK_INCLUDE}/API/UE)
  target_include_directories(qorvelle_sdk_headers BEFORE INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/shim)
  target_compile_definitions(qorvelle_sdk_headers INTERFACE UNICODE _UNICODE)
  target_link_libraries(qorvelle_sdk_headers INTERFACE spdlog::spdlog nlohmann_json::nlohmann_json)
  function(qorvelle_as_msvc target)
    target_link_libraries(${target} PRIVATE qorvelle_sdk_headers)
    qorvelle_warnings(${target})
  endfunction()
endif()
