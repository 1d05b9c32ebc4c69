# The scene, effect and shake tests build a whole controller, so until the
# palette, background, save and menu modules are on this branch they link the
# core's stand-ins for them (tests/support/interim). Remove with the stand-ins.
if(TARGET test_draw AND TARGET didovi_core_interim)
  target_link_libraries(test_draw PRIVATE didovi_core_interim)
endif()
