# A hook the host refuses (its attach fails: the stand-in's install-fails, reached through the SDK's SetHook and the
# double in the live build) through both plugins, untraced, each copied to the same file name (the host names the
# module in its line) in the same server folder: the plugin must say and do the same. (Every end-to-end script's own output through the live
# plugin is NAME.live.out where it differs from the default plugin's: the items in the host's form.)
# -DHOST= -DDEFAULT= -DLIVE= -DREFUSED=<script> -DWORK_DIR= [-DEMULATOR=]
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_plugin_script.cmake)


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

# The same script for both, so that its own lines are the same.
file(READ ${REFUSED} refused_script)
file(WRITE ${WORK_DIR}/refused.script "fault install-fails\n${refused_script}")
run_script(${WORK_DIR}/refused.script ${DEFAULT} "" default_output)
run_script(${WORK_DIR}/refused.script ${LIVE} "" live_output)
compare(refused)
if(failed)
  message(FATAL_ERROR "the live-layout plugin's refusal differs from the default plugin's\n"
                      "(each side in ${WORK_DIR}/refused.default.out and refused.live.out)")
endif()

message(STATUS "a refused hook: the same output from both plugins")
