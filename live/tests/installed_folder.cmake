# The plugin as an administrator installs it: the live build's install step lays out ArkApi/Plugins/Qorvelle/ under
# a server's executable folder, and qorvelle-host runs the plugin from there, with the config.json it brought.
# -DBUILD_DIR= and run_script.cmake's own arguments (SERVER is the installed folder,
# standing for ShooterGame/Binaries/Win64).
cmake_minimum_required(VERSION 3.25)
set(SERVER ${WORK_DIR}-install)
file(REMOVE_RECURSE ${WORK_DIR}-install)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${SERVER} --component plugin
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the install step failed (${status})")
endif()
foreach(file Qorvelle.dll PluginInfo.json config.json)
  if(NOT EXISTS ${SERVER}/ArkApi/Plugins/Qorvelle/${file})
    message(FATAL_ERROR "the installed plugin folder has no ${file}")
  endif()
endforeach()
# run_script.cmake copies the folder into the work folder: the plugin runs from inside the server it reads.
set(PLUGIN ${WORK_DIR}/ArkApi/Plugins/Qorvelle/Qorvelle.dll)
include(${CMAKE_CURRENT_LIST_DIR}/../../tests/e2e/run_script.cmake)
file(REMOVE_RECURSE ${WORK_DIR}-install)
