target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_manager_test.cpp
)
