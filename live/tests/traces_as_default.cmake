# Every end-to-end script, traced, through the default plugin and the live-layout one in turn, from the same
# plugin path and the same server folder: the outputs must be the same, line for line.
# -DHOST= -DDEFAULT= -DLIVE= -DSCRIPTS=<list> -DDEMO_SERVER= -DWORK_DIR= [-DEMULATOR=]
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../tests/e2e/script_options.cmake)

function(run_traced script plugin out)
  file(REMOVE_RECURSE ${WORK_DIR}/server ${WORK_DIR}/plugin)
  file(MAKE_DIRECTORY ${WORK_DIR}/server ${WORK_DIR}/plugin)
  get_filename_component(name ${script} NAME_WE)
  if(name STREQUAL "demo")
    file(COPY ${DEMO_SERVER}/ DESTINATION ${WORK_DIR}/server)
  endif()
  file(COPY ${plugin} DESTINATION ${WORK_DIR}/plugin)
  get_filename_component(plugin_name ${plugin} NAME)
  qorvelle_script_options(${script} "" "" server_name args input_file)
  set(server_dir ${WORK_DIR}/server)
  if(server_name)
    set(server_dir ${WORK_DIR}/server/${server_name})
    file(MAKE_DIRECTORY ${server_dir})
  endif()
  list(REMOVE_ITEM args --trace)
  execute_process(COMMAND ${EMULATOR} ${HOST} --server-dir ${server_dir} --plugin ${WORK_DIR}/plugin/${plugin_name}
                          --trace ${args} ${input_file}
                  WORKING_DIRECTORY ${WORK_DIR}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" output "${output}")
  string(REGEX REPLACE "(^|\n)[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9] " "\\1MM/DD/YY HH:MM "
         output "${output}")
  set(${out} "${output}${errors}exit: ${status}\n" PARENT_SCOPE)
endfunction()

set(failed "")
foreach(script IN LISTS SCRIPTS)
  run_traced(${script} ${DEFAULT} default_output)
  run_traced(${script} ${LIVE} live_output)
  get_filename_component(name ${script} NAME_WE)
  if(NOT default_output STREQUAL live_output)
    file(WRITE ${WORK_DIR}/${name}.default.out "${default_output}")
    file(WRITE ${WORK_DIR}/${name}.live.out "${live_output}")
    list(APPEND failed ${name})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the live-layout plugin's traced output differs from the default plugin's for: ${failed}\n"
                      "(each side in ${WORK_DIR}/NAME.default.out and NAME.live.out)")
endif()
list(LENGTH SCRIPTS count)
message(STATUS "${count} scripts: the same output, traced, from both plugins")
