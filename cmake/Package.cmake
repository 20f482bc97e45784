# libvelmora for other programs: the diagram library (base and the rooms
# of cmake/Layers.cmake) as a shared library that exports only the public interface of
# include/velmora/ (what VELMORA_API marks) and as a static library, both
# installed with those headers, a CMake package (find_package(velmora) gives
# velmora::velmora, the shared library, and velmora::velmora_static) and a
# pkg-config file velmora.pc. The layers' objects are compiled once, position
# independent and with hidden symbols, for the programs and both libraries.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The version is the public header's, so the two cannot disagree.
file(STRINGS ${PROJECT_SOURCE_DIR}/include/velmora/version.h VELMORA_VERSION_DEFINE
  REGEX "^#define VELMORA_VERSION \"[0-9.]+\"$")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" VELMORA_LIBRARY_VERSION "${VELMORA_VERSION_DEFINE}")
string(REGEX MATCH "^[0-9]+" VELMORA_LIBRARY_SOVERSION "${VELMORA_LIBRARY_VERSION}")
if(NOT VELMORA_LIBRARY_SOVERSION)
  message(FATAL_ERROR "No VELMORA_VERSION \"MAJOR.MINOR.PATCH\" in include/velmora/version.h")
endif()

set(VELMORA_LIBRARY_ROOMS velmora_position velmora_font velmora_layout velmora_style velmora_png
  velmora_gif velmora_raster velmora_vector velmora_renderer)
set_target_properties(velmora_base PROPERTIES
  POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
set(VELMORA_LIBRARY_OBJECTS)
foreach(layer velmora_base ${VELMORA_LIBRARY_ROOMS})
  list(APPEND VELMORA_LIBRARY_OBJECTS $<TARGET_OBJECTS:${layer}>)
endforeach()
# What a program linking the static library links too: the pkg-config
# modules and the AGG font library, which has no module of its own.
set(VELMORA_STATIC_MODULES "libagg freetype2 zlib libdeflate cairo libgif")
set(VELMORA_STATIC_LIBRARIES "-laggfontfreetype_pic")

add_library(velmora_shared SHARED ${VELMORA_LIBRARY_OBJECTS})
# The library's own static form brings what the rooms are built on (its
# objects are all in already, so nothing of its is linked twice). The static AGG
# libraries linked in keep their symbols to themselves, and every symbol the
# library needs must be found when it is linked.
target_link_libraries(velmora_shared PRIVATE velmora_library)
target_link_options(velmora_shared PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
set_target_properties(velmora_shared PROPERTIES OUTPUT_NAME velmora EXPORT_NAME velmora
  VERSION ${VELMORA_LIBRARY_VERSION} SOVERSION ${VELMORA_LIBRARY_SOVERSION})

add_library(velmora_static STATIC ${VELMORA_LIBRARY_OBJECTS})
# An installed package's config file makes velmora::static_dependencies.
target_link_libraries(velmora_static INTERFACE $<INSTALL_INTERFACE:velmora::static_dependencies>)
set_target_properties(velmora_static PROPERTIES OUTPUT_NAME velmora EXPORT_NAME velmora_static)

foreach(library velmora_shared velmora_static)
  target_include_directories(${library} INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${library} INTERFACE cxx_std_20)
endforeach()

# The shipped fonts lie beside the programs; FindFont takes this directory.
set(VELMORA_FONT_DIRECTORY lib/velmora2/)
set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/velmora)
install(TARGETS velmora_shared velmora_static EXPORT velmora_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/velmora DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT velmora_targets NAMESPACE velmora:: DESTINATION ${package_dir}
  FILE velmora-targets.cmake)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/velmora-config.cmake.in
  ${CMAKE_BINARY_DIR}/package/velmora-config.cmake INSTALL_DESTINATION ${package_dir}
  PATH_VARS VELMORA_FONT_DIRECTORY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/velmora-config-version.cmake
  VERSION ${VELMORA_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
# velmora.pc finds the prefix from its own place, as the config file does,
# since cmake --install --prefix may put it anywhere.
file(RELATIVE_PATH VELMORA_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VELMORA_PC_TO_PREFIX "${VELMORA_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora.pc.in ${CMAKE_BINARY_DIR}/package/velmora.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/velmora-config.cmake
  ${CMAKE_BINARY_DIR}/package/velmora-config-version.cmake DESTINATION ${package_dir})
install(FILES ${CMAKE_BINARY_DIR}/package/velmora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
