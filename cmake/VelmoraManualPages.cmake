# Manual pages made at build time from each program's --help text with
# help2man, so a page says exactly what its program prints (help2man reads
# the text through help_for_manual.sh, which only shapes the usage lines into
# a synopsis). Each program needs a one-line summary for the NAME section:
#   velmora_manual_pages(OUTPUT_VARIABLE PAGES PROGRAMS a b ... SUMMARIES "a=..." "b=...")
# The pages are gzipped (gzip -9n, as Debian wants them) and built with ALL.

find_program(VELMORA_HELP2MAN help2man)
find_program(VELMORA_GZIP gzip)
set(VELMORA_HELP_FOR_MANUAL ${CMAKE_CURRENT_LIST_DIR}/help_for_manual.sh)

function(velmora_manual_pages)
  cmake_parse_arguments(ARG "" "OUTPUT_VARIABLE;DATE_EPOCH" "PROGRAMS;SUMMARIES" ${ARGN})
  if(NOT VELMORA_HELP2MAN OR NOT VELMORA_GZIP)
    message(FATAL_ERROR "help2man and gzip make the manual pages; scripts/install-deps.sh installs them")
  endif()
  set(pages "")
  foreach(program IN LISTS ARG_PROGRAMS)
    set(summary "")
    foreach(entry IN LISTS ARG_SUMMARIES)
      if(entry MATCHES "^${program}=(.+)$")
        set(summary "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    if(summary STREQUAL "")
      message(FATAL_ERROR "${program} has no summary for its manual page: add \"${program}=...\" "
                          "to VELMORA_PROGRAM_SUMMARIES in cmake/VelmoraInstall.cmake")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(stand_in ${CMAKE_BINARY_DIR}/man/help/${program})
    # The page's date is the release's, not the build's; ASan's leak check
    # must not turn a sanitizer build's --help into a failure.
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man/help
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${VELMORA_HELP_FOR_MANUAL} ${stand_in}
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ARG_DATE_EPOCH} ASAN_OPTIONS=detect_leaks=0
              VELMORA_HELP_OF=$<TARGET_FILE:${program}>
              ${VELMORA_HELP2MAN} --no-info --locale=C.UTF-8 --version-string=${PROJECT_VERSION}
              --name=${summary} --output=${page} ${stand_in}
      COMMAND ${VELMORA_GZIP} -9nf ${page}
      DEPENDS ${program} ${VELMORA_HELP_FOR_MANUAL}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND pages ${page}.gz)
  endforeach()
  add_custom_target(velmora_manual_pages ALL DEPENDS ${pages})
  set(${ARG_OUTPUT_VARIABLE} ${pages} PARENT_SCOPE)
endfunction()
