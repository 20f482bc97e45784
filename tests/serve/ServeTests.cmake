# The service's end-to-end tests are Python (Debian's interpreter, with
# Pillow and Chromium from scripts/packages.sh), one CTest test a class so
# that they run side by side.
foreach(serve_test test_serve.PicturesTest test_serve.ErrorsTest test_serve.CachingTest
                   test_serve.ConnectionsTest test_serve.LoadTest test_serve.GameTest
                   test_serve.AccessLogTest test_serve.CommandLineTest test_browser
                   test_page.PageInBrowserTest test_page.PageOverHttpTest
                   test_gif.StillTest test_gif.ServiceTest test_gif.BrowserTest)
  add_test(NAME serve.${serve_test}
    COMMAND /usr/bin/python3 -B -m unittest -v ${serve_test}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/serve)
  set_tests_properties(serve.${serve_test} PROPERTIES
    ENVIRONMENT "VELMORA_PROGRAM=$<TARGET_FILE:velmora>" TIMEOUT 300)
endforeach()
