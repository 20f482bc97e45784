# The Python module's tests (pytest, Debian's python3-pytest), one ctest test
# a file, run against the package directory of the build tree and, for the
# installation, a fresh prefix.
set(VELMORA_PYTHON_TEST_ENVIRONMENT
  PYTHONPATH=${CMAKE_BINARY_DIR}/python
  PYTHONDONTWRITEBYTECODE=1
  VELMORA_COMMAND=$<TARGET_FILE:velmora>
  VELMORA_BUILD_DIR=${CMAKE_BINARY_DIR})
# A sanitized module needs the sanitizers' run-time libraries loaded before
# the interpreter, which is not built with them; the interpreter's own
# allocations at exit are no leaks of ours.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address")
  foreach(runtime libasan.so libubsan.so)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND VELMORA_SANITIZER_RUNTIMES ${path})
  endforeach()
  list(JOIN VELMORA_SANITIZER_RUNTIMES ":" preload)
  list(APPEND VELMORA_PYTHON_TEST_ENVIRONMENT LD_PRELOAD=${preload} ASAN_OPTIONS=detect_leaks=0)
endif()

file(GLOB VELMORA_PYTHON_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.py)
foreach(test_file ${VELMORA_PYTHON_TESTS})
  get_filename_component(name ${test_file} NAME_WE)
  string(REGEX REPLACE "^test_" "" name ${name})
  add_test(NAME python.${name}
    COMMAND ${VELMORA_PYTHON_EXECUTABLE} -m pytest -q -p no:cacheprovider ${test_file}
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR})
  set_tests_properties(python.${name} PROPERTIES ENVIRONMENT "${VELMORA_PYTHON_TEST_ENVIRONMENT}")
endforeach()
