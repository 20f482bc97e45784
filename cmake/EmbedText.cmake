# Writes a C++ source that holds text files as string constants, so that a
# program carries them without reading files at run time:
#   cmake -DOUTPUT=out.cpp -DNAMESPACE=ns -DFILES="Name=path;..." -P EmbedText.cmake
# Each Name becomes `extern const std::string_view Name` in the namespace.
set(delimiter "embedded_text")
set(source "// Made by cmake/EmbedText.cmake from the files it names; edit those.\n")
string(APPEND source "#include <string_view>\n\nnamespace ${NAMESPACE} {\n\n")
foreach(entry IN LISTS FILES)
  string(REGEX MATCH "^([A-Za-z0-9_]+)=(.+)$" matched "${entry}")
  if(NOT matched)
    message(FATAL_ERROR "EmbedText: '${entry}' is not Name=path")
  endif()
  set(name "${CMAKE_MATCH_1}")
  file(READ "${CMAKE_MATCH_2}" text)
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "EmbedText: ${CMAKE_MATCH_2} holds the raw string's delimiter")
  endif()
  string(APPEND source "extern const std::string_view ${name};\n"
    "const std::string_view ${name} = R\"${delimiter}(${text})${delimiter}\";\n\n")
endforeach()
string(APPEND source "}  // namespace ${NAMESPACE}\n")
# Rewritten only when it changes, so that an unchanged page rebuilds nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT "${previous}" STREQUAL "${source}")
  file(WRITE "${OUTPUT}" "${source}")
endif()
