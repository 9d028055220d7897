target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/turn_and_advance_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walk_patrol_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chasers_test.cpp
)
