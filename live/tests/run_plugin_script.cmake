# run_script(SCRIPT PLUGIN TRACE OUT): SCRIPT through qorvelle-host with PLUGIN copied as Qorvelle<extension> (the host
# names a module by its file) into a fresh server folder under WORK_DIR, its "# server-dir:" and "# args:" lines
# taken (--trace left out unless TRACE gives it); OUT gets the output, times masked, standard error and the exit
# status after it. -DHOST= -DWORK_DIR= [-DEMULATOR=]
include(${CMAKE_CURRENT_LIST_DIR}/../../tests/e2e/script_options.cmake)

function(run_script script plugin trace out)
  file(REMOVE_RECURSE ${WORK_DIR}/server ${WORK_DIR}/plugin)
  file(MAKE_DIRECTORY ${WORK_DIR}/server ${WORK_DIR}/plugin)
  get_filename_component(extension ${plugin} LAST_EXT)
  set(plugin_name Qorvelle${extension})
  file(COPY_FILE ${plugin} ${WORK_DIR}/plugin/${plugin_name})
  qorvelle_script_options(${script} "" "" server_name args input_file)
  set(server_dir ${WORK_DIR}/server)
  if(server_name)
    set(server_dir ${WORK_DIR}/server/${server_name})
    file(MAKE_DIRECTORY ${server_dir})
  endif()
  list(REMOVE_ITEM args --trace)
  execute_process(COMMAND ${EMULATOR} ${HOST} --server-dir ${server_dir} --plugin ${WORK_DIR}/plugin/${plugin_name}
                          ${trace} ${args} ${input_file}
                  WORKING_DIRECTORY ${WORK_DIR}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" output "${output}")
  string(REGEX REPLACE "(^|\n)[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9] " "\\1MM/DD/YY HH:MM "
         output "${output}")
  set(${out} "${output}${errors}exit: ${status}\n" PARENT_SCOPE)
endfunction()
