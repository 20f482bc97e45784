# Each probe includes a header of a layer that the probing layer must not
# reach, and is compiled, outside the normal build, with exactly the include
# directories of that layer's sources; the test passes only when the compiler
# cannot find that header. A probe is "<layer>;<its target>;<header>".
foreach(probe
    "base;velmora_base;position/check_detection.h"
    "base;velmora_base;velmora/options.h"
    "position;velmora_position;font/glyph_codes.h"
    "font;velmora_font;layout/glyph_grid.h"
    "layout;velmora_layout;style/board_theme.h"
    "style;velmora_style;png/png_chunks.h"
    "png;velmora_png;raster/board_picture.h"
    "png;velmora_png;gif/gif_stream.h"
    "gif;velmora_gif;png/png_chunks.h"
    "gif;velmora_gif;raster/board_picture.h"
    "raster;velmora_raster;vector/vector_picture.h"
    "vector;velmora_vector;settings/settings.h"
    "library;velmora_library;velmora2/run_log.h"
    "library;velmora_library;cli/render_command.h"
    "library;velmora_library;python/module_renderer.h"
    "library;velmora_library;serve/http_service.h"
    "settings;velmora_settings;velmora2/run_log.h"
    "settings;velmora_settings;position/check_detection.h"
    "cli;velmora_cli;velmora2/run.h"
    "cli;velmora_cli;serve/http_service.h"
    "cli;velmora_cli;python/module_renderer.h"
    "serve;velmora_serve;cli/render_command.h"
    "serve;velmora_serve;python/module_renderer.h"
    "python;velmora_python;cli/render_command.h"
    "python;velmora_python;serve/http_service.h")
  list(GET probe 0 layer)
  list(GET probe 1 library)
  list(GET probe 2 header)
  if(NOT TARGET ${library})
    continue()
  endif()
  string(REGEX REPLACE "[/.]" "_" reached "${header}")
  set(name ${layer}_includes_${reached})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/layer_probes/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL ${source})
  target_include_directories(layer_probe_${name} PRIVATE
    $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  add_test(NAME layers.${name}_fails
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${name})
  # One build at a time in the build tree: its build tool keeps one log.
  set_tests_properties(layers.${name}_fails PROPERTIES
    PASS_REGULAR_EXPRESSION "${header}: No such file or directory" RESOURCE_LOCK build_tree)
endforeach()
