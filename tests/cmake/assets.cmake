# test_tools reads the generated assets with the generators' own PNG/WAV code
# and reruns the generators to check that their output is reproducible.
if(TARGET test_tools)
  target_link_libraries(test_tools PRIVATE didovi_tools_common)
  target_include_directories(test_tools PRIVATE ${CMAKE_SOURCE_DIR}/tools)
  add_dependencies(test_tools didovi_make_atlas didovi_make_sounds)
  target_compile_definitions(test_tools PRIVATE
    DIDOVI_MAKE_ATLAS="$<TARGET_FILE:didovi_make_atlas>"
    DIDOVI_MAKE_SOUNDS="$<TARGET_FILE:didovi_make_sounds>"
    DIDOVI_FONT_DIR="${DIDOVI_FONT_DIR}"
    DIDOVI_GLYPH_TABLES_CPP="${CMAKE_BINARY_DIR}/generated/glyph_tables.cpp")
endif()
