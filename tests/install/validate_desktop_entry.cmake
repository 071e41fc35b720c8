# cmake -DENTRY=FILE -P validate_desktop_entry.cmake: runs desktop-file-validate
# (Debian's desktop-file-utils) on a desktop entry; any complaint fails.
cmake_minimum_required(VERSION 3.25)
find_program(VALIDATOR desktop-file-validate)
if(NOT VALIDATOR)
  message(FATAL_ERROR "desktop-file-validate not found; scripts/install-deps.sh installs desktop-file-utils")
endif()
execute_process(COMMAND ${VALIDATOR} ${ENTRY} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "${ENTRY} does not validate (status ${status}):\n${out}")
endif()
