# A test program started as a host or a user may start a program: by a relative name from its own folder, and by an
# absolute name that is not normal ("bin/../bin/./x"). CTest would make either absolute and normal first.
# -DPROGRAM=<the program, absolute> -DFILTER=<its tests to run>
cmake_minimum_required(VERSION 3.25)
get_filename_component(dir "${PROGRAM}" DIRECTORY)
get_filename_component(name "${PROGRAM}" NAME)
get_filename_component(folder "${dir}" NAME)
foreach(form "./${name}" "${dir}/../${folder}/./${name}")
  execute_process(COMMAND "${form}" "--gtest_filter=${FILTER}" WORKING_DIRECTORY "${dir}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "started as ${form}: exit ${status}\n${output}${errors}")
  endif()
  if(NOT output MATCHES "PASSED")
    message(FATAL_ERROR "started as ${form}: no test ran\n${output}${errors}")
  endif()
endforeach()
