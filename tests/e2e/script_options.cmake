# What a script's own lines ask of qorvelle-host: "# server-dir: NAME" (a folder of that name inside the work
# folder, UTF-8) and "# args: ..." (more options; "-" among them feeds the script on standard input).
# qorvelle_script_options(SCRIPT SERVER_NAME ARGS <server_name_var> <args_var> <input_var>): SERVER_NAME and ARGS
# stand for the two lines when given (the line "# server-dir:" wins); <args_var> ends with the script unless it
# comes on standard input, and <input_var> is then execute_process's INPUT_FILE for it.
function(qorvelle_script_options script server_name args_given server_name_var args_var input_var)
  file(STRINGS ${script} server_dir_line REGEX "^# server-dir: " ENCODING UTF-8)
  if(server_dir_line)
    string(REGEX REPLACE "^# server-dir: " "" server_name "${server_dir_line}")
  endif()
  file(STRINGS ${script} args_line REGEX "^# args: ")
  string(REGEX REPLACE "^# args: " "" args "${args_line}")
  separate_arguments(args)
  if(args_given)
    separate_arguments(args UNIX_COMMAND "${args_given}")
  endif()
  set(input "")
  if("-" IN_LIST args)
    set(input INPUT_FILE ${script})
  else()
    list(APPEND args ${script})
  endif()
  set(${server_name_var} "${server_name}" PARENT_SCOPE)
  set(${args_var} "${args}" PARENT_SCOPE)
  set(${input_var} "${input}" PARENT_SCOPE)
endfunction()
