# The font tests are Python: Debian's interpreter has fontTools and the path
# libraries the generator uses (scripts/packages.sh installs them).
foreach(font_test diagram_fonts fixture_fonts glyph_codes regeneration)
  add_test(NAME fonts.${font_test}
    COMMAND /usr/bin/python3 -B -m unittest -v test_${font_test}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/fonts)
endforeach()
