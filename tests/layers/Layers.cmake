# Each probe includes a header of a higher layer and is compiled, outside the
# normal build, with exactly the include directories of a lower layer's
# sources; the test passes only when the compiler cannot find that header.
foreach(probe "diagram_includes_driver;velmora_diagram;driver/run_log.h"
              "diagram_includes_companion;velmora_diagram;velmora/render_command.h"
              "diagram_includes_vector;velmora_diagram;vector/vector_picture.h"
              "base_includes_diagram;velmora_base;diagram/glyph_grid.h"
              "settings_includes_driver;velmora_settings;driver/run_log.h"
              "companion_includes_driver;velmora_companion;driver/run.h"
              "diagram_includes_python;velmora_diagram;python/module_renderer.h"
              "python_includes_companion;velmora_python;velmora/render_command.h"
              "companion_includes_serve;velmora_companion;serve/http_service.h")
  list(GET probe 0 name)
  list(GET probe 1 library)
  list(GET probe 2 header)
  add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/layers/${name}.cpp)
  target_include_directories(layer_probe_${name} PRIVATE
    $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  add_test(NAME layers.${name}_fails
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${name})
  # One build at a time in the build tree: its build tool keeps one log.
  set_tests_properties(layers.${name}_fails PROPERTIES
    PASS_REGULAR_EXPRESSION "${header}: No such file or directory" RESOURCE_LOCK build_tree)
endforeach()
