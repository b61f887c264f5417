# An archive as an administrator gets it: unpacked into an empty folder outside the build tree, its qorvelle-check
# says its version and gives the README's example output and its own guide's there, and nothing in it points back
# into the build.
# -DARCHIVE= -DVERSION= -DPAGE=<README.md with the example> -DBUILD_DIR= -DSOURCE_DIR= [-DEMULATOR=]
cmake_minimum_required(VERSION 3.25)
set(temp "$ENV{TMPDIR}")
if(NOT temp)
  set(temp /tmp)
endif()
string(RANDOM LENGTH 10 suffix)
set(unpacked "${temp}/qorvelle-archive-${suffix}")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${ARCHIVE}" WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE status)
get_filename_component(name "${ARCHIVE}" NAME)
string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top "${name}")
set(root "${unpacked}/${top}")
set(failures "")
if(NOT status EQUAL 0 OR NOT IS_DIRECTORY "${root}")
  message(FATAL_ERROR "${ARCHIVE} does not unpack into ${top}/")
endif()
if(EXISTS "${root}/qorvelle-check.exe")
  set(check "${root}/qorvelle-check.exe")
else()
  set(check "${root}/qorvelle-check")
endif()

# Nothing named like the real host's library: unpacked into a server folder, it would take the host's place.
file(GLOB_RECURSE host_named RELATIVE "${root}" "${root}/*")
list(FILTER host_named INCLUDE REGEX "(^|/)(lib)?[Aa][Ss][Aa][Aa][Pp][Ii][^/]*\\.([Dd][Ll][Ll]|so[.0-9]*)$")
if(host_named)
  list(APPEND failures "files named like the host's library: ${host_named}")
endif()

execute_process(COMMAND ${EMULATOR} "${check}" --version WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE version_output)
string(REPLACE "\r\n" "\n" version_output "${version_output}")
if(NOT version_output STREQUAL "qorvelle-check ${VERSION}\n")
  list(APPEND failures "--version printed '${version_output}'")
endif()

# The README's qorvelle-check example, from the archive's own docs/examples.
file(READ "${PAGE}" page)
string(REGEX MATCH "<!-- run: qorvelle-check ([^\n]*) -->\n```text\n([^`]*)```" example "${page}")
set(command "${CMAKE_MATCH_1}")
set(shown "${CMAKE_MATCH_2}")
separate_arguments(args UNIX_COMMAND "${command}")
execute_process(COMMAND ${EMULATOR} "${check}" ${args} WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
string(REPLACE "\r\n" "\n" output "${output}")
if(NOT output STREQUAL shown)
  list(APPEND failures "qorvelle-check ${command} printed\n${output}${errors}instead of\n${shown}")
endif()

# Every qorvelle-check example of the archive's own guide, run from the unpacked folder as the guide says.
execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${root}/docs/admin-guide.md -DSOURCE_DIR=${root} -DCHECK=${check}
                        "-DEMULATOR=${EMULATOR}" -P ${CMAKE_CURRENT_LIST_DIR}/../docs_examples.cmake
                RESULT_VARIABLE guide_status OUTPUT_VARIABLE guide_output ERROR_VARIABLE guide_errors)
if(NOT guide_status EQUAL 0)
  list(APPEND failures "the archive's guide:\n${guide_output}${guide_errors}")
endif()

# Run paths, scripts or anything else that names the build or the sources.
foreach(tree "${BUILD_DIR}" "${SOURCE_DIR}")
  execute_process(COMMAND grep -r -l -a -F "${tree}" . WORKING_DIRECTORY "${root}" OUTPUT_VARIABLE pointing)
  if(pointing)
    list(APPEND failures "these name ${tree}:\n${pointing}")
  endif()
endforeach()
if(NOT EXISTS "${root}/qorvelle-check.exe")
  execute_process(COMMAND readelf -d "${check}" OUTPUT_VARIABLE dynamic)
  string(REGEX MATCH "R(UN)?PATH[^\n]*" run_path "${dynamic}")
  if(NOT run_path MATCHES "\\[\\$ORIGIN\\]")
    list(APPEND failures "run path is not \$ORIGIN: ${run_path}")
  endif()
endif()
foreach(needed qorvelle-check.html items/asa-items.txt items/README.md docs/admin-guide.md docs/config.schema.json
               CHANGELOG.md LICENSE README.md
               licences/spdlog.txt licences/fmt.txt licences/nlohmann-json.txt licences/utfcpp.txt)
  if(NOT EXISTS "${root}/${needed}")
    list(APPEND failures "${needed} is missing")
  endif()
endforeach()
# Every picture the guide shows travels with it.
file(READ "${root}/docs/admin-guide.md" guide)
string(REGEX MATCHALL "!\\[[^]]*\\]\\(([^)]+)\\)" pictures "${guide}")
foreach(picture IN LISTS pictures)
  string(REGEX REPLACE "^!\\[[^]]*\\]\\(([^)]+)\\)$" "\\1" target "${picture}")
  if(NOT EXISTS "${root}/docs/${target}")
    list(APPEND failures "the guide's picture docs/${target} is missing")
  endif()
endforeach()

file(REMOVE_RECURSE "${unpacked}")
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${name}:\n${failures}")
endif()
message(STATUS "${name}: unpacked, --version, the README's example and the guide's hold, nothing points into the build")
