# The host kit's form of a class path held to the SDK's own code: every end-to-end script through the live DLL,
# whose GetClassBlueprint is the SDK's inline one compiled from the real headers over the double's class reference,
# and through the default plugin with each add given as add-class (the stand-in's GetClassBlueprint, on the host
# kit's BlueprintPathOf). The outputs must be the same, but for the stand-in's own trace line for its export and the
# engine's allocator, which never returns null (the malloc-null fault is left out of both).
# -DHOST= -DDEFAULT= -DLIVE= -DSCRIPTS=<folder> -DWORK_DIR= [-DEMULATOR=]
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_plugin_script.cmake)

file(GLOB scripts ${SCRIPTS}/*.script)
set(failed "")
foreach(script IN LISTS scripts)
  get_filename_component(name ${script} NAME_WE)
  file(READ ${script} text)
  string(REGEX REPLACE "(^|\n)fault malloc-null\n" "\\1" text "${text}")
  set(trace "")
  if(text MATCHES "(^|\n)# args:[^\n]*--trace")
    set(trace --trace)
  endif()
  file(WRITE ${WORK_DIR}/${name}.live.script "${text}")
  string(REGEX REPLACE "(^|\n)add " "\\1add-class " classes "${text}")
  file(WRITE ${WORK_DIR}/${name}.classes.script "${classes}")
  run_script(${WORK_DIR}/${name}.classes.script ${DEFAULT} "${trace}" default_output)
  run_script(${WORK_DIR}/${name}.live.script ${LIVE} "${trace}" live_output)
  string(REPLACE "trace: GetClassBlueprint\n" "" default_output "${default_output}")
  string(REPLACE "${WORK_DIR}/${name}.classes.script" "SCRIPT" default_output "${default_output}")
  string(REPLACE "${WORK_DIR}/${name}.live.script" "SCRIPT" live_output "${live_output}")
  if(NOT default_output STREQUAL live_output)
    file(WRITE ${WORK_DIR}/${name}.default.out "${default_output}")
    file(WRITE ${WORK_DIR}/${name}.live.out "${live_output}")
    list(APPEND failed ${name})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the SDK's GetClassBlueprint and the host kit's differ for: ${failed}\n"
                      "(each side in ${WORK_DIR}/NAME.default.out and NAME.live.out)")
endif()
list(LENGTH scripts count)
message(STATUS "${count} scripts: the same output from the SDK's path form and the host kit's")
