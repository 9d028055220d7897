target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_manager_test.cpp
)
target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/menus_components_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menus_script_test.cpp
)
