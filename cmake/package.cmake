# What an administrator downloads: qorvelle-check (the stand-in host linked into it, so that no file is named like the
# real host's) with every library it needs beside it, the item catalogue, the guide,
# the schema, the changelog and the licence texts of what is inside. CPack makes the archive (scripts/package).
if(WIN32)
  set(package_system windows)
  set(CPACK_GENERATOR ZIP)
else()
  set(package_system linux)
  set(CPACK_GENERATOR TGZ)
  # Found beside the program wherever it is unpacked.
  set_target_properties(qorvelle-check PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

if(WIN32)
  # The compiler's runtime, as copied beside the build's own programs.
  install(PROGRAMS $<TARGET_FILE:qorvelle-check> DESTINATION .)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libstdc++-6.dll ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libgcc_s_seh-1.dll
                ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libwinpthread-1.dll DESTINATION .)
  # CPack strips the project's own programs; the runtime DLLs come with their debug information (23 MB of it).
  install(CODE "foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
                  execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded \${CMAKE_INSTALL_PREFIX}/\${dll}
                                  COMMAND_ERROR_IS_FATAL ANY)
                endforeach()")
else()
  install(TARGETS qorvelle-check RUNTIME DESTINATION .)
  # spdlog and fmt are Debian's shared libraries; the system's own (C and C++ runtimes) stay the system's.
  install(CODE [[
    file(GET_RUNTIME_DEPENDENCIES EXECUTABLES "$<TARGET_FILE:qorvelle-check>" RESOLVED_DEPENDENCIES_VAR found
         DIRECTORIES "$<TARGET_FILE_DIR:qorvelle-check>"
         PRE_INCLUDE_REGEXES "spdlog" "fmt" PRE_EXCLUDE_REGEXES ".*")
    foreach(library IN LISTS found)
      file(REAL_PATH "${library}" real)
      get_filename_component(name "${library}" NAME)
      file(COPY_FILE "${real}" "${CMAKE_INSTALL_PREFIX}/${name}")
    endforeach()
  ]])
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/items/asa-items.txt ${PROJECT_SOURCE_DIR}/data/items/README.md
        DESTINATION items)
install(FILES ${PROJECT_SOURCE_DIR}/docs/config.schema.json DESTINATION docs)
# The guide's archive edition: no repository commands, the download's own shown.
install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -DGUIDE=${PROJECT_SOURCE_DIR}/docs/admin-guide.md
                                      -DOUT=\${CMAKE_INSTALL_PREFIX}/docs/admin-guide.md
                                      -P ${CMAKE_CURRENT_LIST_DIR}/archive_guide.cmake COMMAND_ERROR_IS_FATAL ANY)")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/examples DESTINATION docs)
# The pictures of the page the guide shows.
install(FILES ${PROJECT_SOURCE_DIR}/docs/images/page-diff-new-fails-1280x900.png
              ${PROJECT_SOURCE_DIR}/docs/images/page-diff-new-fails-390x844.png
              ${PROJECT_SOURCE_DIR}/docs/images/page-warnings-1280x900.png
              ${PROJECT_SOURCE_DIR}/docs/images/page-warnings-390x844.png DESTINATION docs/images)
install(FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
# The web page, from the web build (scripts/package builds it first): the same check with nothing to install.
# Another build's output, named by the preset (or -DQORVELLE_WEB_PAGE=): never guessed here.
set(QORVELLE_WEB_PAGE "" CACHE FILEPATH "qorvelle-check.html, from the web build")
if(QORVELLE_WEB_PAGE)
  install(FILES ${QORVELLE_WEB_PAGE} DESTINATION .)
else()
  install(CODE "message(FATAL_ERROR \"the downloads need -DQORVELLE_WEB_PAGE=<the web build's qorvelle-check.html>\")")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.md DESTINATION . RENAME README.md)

# The licence texts, from Debian's copyright files of the very packages the build used.
set(licences spdlog=libspdlog-dev fmt=libfmt-dev nlohmann-json=nlohmann-json3-dev utfcpp=libutfcpp-dev
             emscripten-runtime=emscripten)
if(WIN32)
  list(APPEND licences gcc-runtime=gcc-mingw-w64-base mingw-w64-runtime=mingw-w64-common)
endif()
foreach(pair IN LISTS licences)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 debian_package)
  install(FILES /usr/share/doc/${debian_package}/copyright DESTINATION licences RENAME ${name}.txt)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/data/items/README.md DESTINATION licences RENAME item-catalogue.txt)

# Packaging builds what goes into the archive, not every target (the tests among them).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_PACKAGE_NAME qorvelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME qorvelle-${PROJECT_VERSION}-${package_system}-x86_64)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
