# The manual pages and the licence. velmora(1) is written at build time by
# help2man from the program's own help and each command's (through
# man/velmora-help.sh, with man/velmora.h2m for what the help does not say),
# so it follows the options; velmora2 has no help of its own, and its page,
# man/velmora2.1, is written by hand.
find_program(HELP2MAN help2man)
install(FILES ${PROJECT_SOURCE_DIR}/man/velmora2.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(HELP2MAN)
  set(help ${CMAKE_BINARY_DIR}/man/velmora-help)
  set(page ${CMAKE_BINARY_DIR}/man/velmora.1)
  file(GENERATE OUTPUT ${help}
    CONTENT "#!/bin/sh\nexec '${PROJECT_SOURCE_DIR}/man/velmora-help.sh' '$<TARGET_FILE:velmora>' \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
      WORLD_EXECUTE)
  add_custom_command(OUTPUT ${page}
    COMMAND ${HELP2MAN} --no-info --include ${PROJECT_SOURCE_DIR}/man/velmora.h2m --output ${page}
      ${help}
    DEPENDS velmora ${PROJECT_SOURCE_DIR}/man/velmora.h2m ${PROJECT_SOURCE_DIR}/man/velmora-help.sh
    COMMENT "Writing the manual page velmora(1)")
  add_custom_target(velmora_manual ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: velmora(1) is not written (scripts/setup.sh installs it)")
endif()
