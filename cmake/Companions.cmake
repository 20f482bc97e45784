# The programs find their fonts next to their own files: copy them beside the
# built programs, and install programs and fonts together in lib/velmora2
# with links from bin. velmora2 writes its log and settings next to its file,
# so the installed directory must be writable by the user who runs it;
# velmora writes nothing there.
file(GLOB_RECURSE VELMORA_FONT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fonts/*)
add_custom_target(velmora_fonts ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/fonts $<TARGET_FILE_DIR:velmora2>/fonts
  DEPENDS ${VELMORA_FONT_FILES}
  COMMENT "Copying fonts next to velmora2")

install(TARGETS velmora2 velmora RUNTIME DESTINATION lib/velmora2)
# velmora loads its PDF writer from beside it.
install(TARGETS velmora-pdf LIBRARY DESTINATION lib/velmora2)
# velmora serve runs it from velmora's directory; it has no link of its own.
if(VELMORA_SERVE)
  install(TARGETS velmora-serve RUNTIME DESTINATION lib/velmora2)
endif()
install(DIRECTORY fonts DESTINATION lib/velmora2)
install(CODE [[
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin")
  foreach(program velmora2 velmora)
    file(CREATE_LINK ../lib/velmora2/${program} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}" SYMBOLIC)
  endforeach()
]])
