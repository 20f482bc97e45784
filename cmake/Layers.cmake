# The libraries stack in layers, base < diagram < settings < driver (and the
# companion command beside driver, over diagram and settings), and a layer may
# include only its own headers and those of the layers below. Each layer's headers are reached as
# "<layer>/<header>.h" through a directory of the build tree that holds a link
# to that layer's folder alone, so an include of a higher layer's header finds
# nothing and fails to compile.
function(velmora_layer_headers target layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${layer} ${root}/${layer} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
