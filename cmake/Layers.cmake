# The code stacks in layers, and a layer may include only its own headers and
# those of the layers below it: base; the diagram library's rooms, position <
# font < layout < style < png < raster < vector < renderer, with gif over
# base alone beside them and under the renderer; the settings code; then the programs and front ends, velmora2, the velmora
# command (cli), the service (serve) and the Python module, none of which
# reaches another. Each layer's headers are reached as "<layer>/<header>.h"
# through a directory of the build tree that holds a link to that layer's
# folder alone, so an include of a higher layer's header finds nothing and
# fails to compile. The public headers, include/velmora/, are the rooms' and
# the front ends' to include; base sees only the public error type.
function(velmora_layer_headers target layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A room of the diagram library: an object library of the sources in
# src/<room>/, over the rooms it names. The library (src/renderer) gathers
# every room's objects, so a room's code may call a room above it only
# through the public interface.
function(velmora_room room)
  cmake_parse_arguments(ROOM "" "" "SOURCES;OVER" ${ARGN})
  add_library(velmora_${room} OBJECT ${ROOM_SOURCES})
  velmora_layer_headers(velmora_${room} ${room})
  target_link_libraries(velmora_${room} PUBLIC ${ROOM_OVER})
  set_target_properties(velmora_${room} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
