# Runs the program in a fresh working folder for one end-to-end case and
# compares its console output, exit status and report byte for byte.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
if(EXISTS ${CASE_DIR}/files)
  file(COPY ${CASE_DIR}/files/ DESTINATION ${WORK_DIR})
endif()
if(EXISTS ${CASE_DIR}/setup.cmake)
  include(${CASE_DIR}/setup.cmake)
endif()

set(stdin_file ${CASE_DIR}/stdin.txt)
if(NOT EXISTS ${stdin_file})
  set(stdin_file /dev/null)
endif()
execute_process(COMMAND ${PROGRAM}
  WORKING_DIRECTORY ${WORK_DIR}
  INPUT_FILE ${stdin_file}
  OUTPUT_FILE ${WORK_DIR}/.stdout
  ERROR_FILE ${WORK_DIR}/.stderr
  RESULT_VARIABLE status)

set(failed FALSE)
function(expect_same expected actual what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${expected} ${actual}
    RESULT_VARIABLE differ)
  if(differ)
    message(STATUS "${what} differs from ${expected}:")
    execute_process(COMMAND diff -a ${expected} ${actual})
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

file(READ ${CASE_DIR}/status expected_status)
string(STRIP "${expected_status}" expected_status)
if(NOT "${status}" STREQUAL "${expected_status}")
  message(STATUS "exit status ${status}, expected ${expected_status}")
  set(failed TRUE)
endif()
expect_same(${CASE_DIR}/stdout.txt ${WORK_DIR}/.stdout "console output")
if(EXISTS ${CASE_DIR}/stderr.txt)
  expect_same(${CASE_DIR}/stderr.txt ${WORK_DIR}/.stderr "error output")
else()
  file(READ ${WORK_DIR}/.stderr err)
  if(NOT "${err}" STREQUAL "")
    message(STATUS "unexpected error output: ${err}")
    set(failed TRUE)
  endif()
endif()
if(EXISTS ${CASE_DIR}/SKYRUN.OUT)
  expect_same(${CASE_DIR}/SKYRUN.OUT ${WORK_DIR}/SKYRUN.OUT "report")
elseif(EXISTS ${WORK_DIR}/SKYRUN.OUT AND NOT IS_DIRECTORY ${WORK_DIR}/SKYRUN.OUT)
  message(STATUS "a report file was written where none was expected")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "case ${CASE_DIR} failed")
endif()
