# The SDK's two ways of refusing the hook (QORVELLE_SDK_FAULT) against the stand-in's refusal in the default build,
# untraced (the live plugin's refusal never reaches the stand-in's record), from the same plugin path and the same
# server folder: the plugin must say and do the same. (Every end-to-end script's own output through the live
# plugin is NAME.live.out where it differs from the default plugin's: the items in the host's form.)
# -DHOST= -DDEFAULT= -DLIVE= -DREFUSED=<script> -DWORK_DIR= [-DEMULATOR=]
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../tests/e2e/script_options.cmake)

function(run_script script plugin trace out)
  file(REMOVE_RECURSE ${WORK_DIR}/server ${WORK_DIR}/plugin)
  file(MAKE_DIRECTORY ${WORK_DIR}/server ${WORK_DIR}/plugin)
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
                          ${trace} ${args} ${input_file}
                  WORKING_DIRECTORY ${WORK_DIR}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  string(REPLACE "\r\n" "\n" output "${output}")
  string(REGEX REPLACE "(^|\n)[0-9][0-9]/[0-9][0-9]/[0-9][0-9] [0-9][0-9]:[0-9][0-9] " "\\1MM/DD/YY HH:MM "
         output "${output}")
  set(${out} "${output}${errors}exit: ${status}\n" PARENT_SCOPE)
endfunction()

# When default_output and live_output differ: both kept for a look as NAME.default.out and NAME.live.out, and
# NAME counted in `failed`.
set(failed "")
function(compare name)
  if(NOT default_output STREQUAL live_output)
    file(WRITE ${WORK_DIR}/${name}.default.out "${default_output}")
    file(WRITE ${WORK_DIR}/${name}.live.out "${live_output}")
    set(failed ${failed} ${name} PARENT_SCOPE)
  endif()
endfunction()

# The stand-in refuses in the default build; in the live one the double refuses (or throws) before the stand-in
# is asked. The same script for both, so that its own lines are the same.
file(READ ${REFUSED} refused_script)
file(WRITE ${WORK_DIR}/refused_by_standin.script "fault install-fails\n${refused_script}")
run_script(${WORK_DIR}/refused_by_standin.script ${DEFAULT} "" default_output)
foreach(fault sethook-throws sethook-fails)
  set(ENV{QORVELLE_SDK_FAULT} ${fault})
  run_script(${WORK_DIR}/refused_by_standin.script ${LIVE} "" live_output)
  unset(ENV{QORVELLE_SDK_FAULT})
  compare(${fault})
endforeach()
if(failed)
  message(FATAL_ERROR "the live-layout plugin's refusal differs from the default plugin's for: ${failed}\n"
                      "(each side in ${WORK_DIR}/NAME.default.out and NAME.live.out)")
endif()

message(STATUS "the SDK's two hook refusals: the same output from both plugins")
