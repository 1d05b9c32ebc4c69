# The host tests build whole controllers, so until every module the board
# calls is on main they link the same stand-ins as the core tests
# (tests/support/interim/interim_owners.cpp). Remove with them.
if(TARGET test_host AND TARGET didovi_core_interim)
  target_link_libraries(test_host PRIVATE didovi_core_interim)
endif()
