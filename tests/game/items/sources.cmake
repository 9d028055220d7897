target_sources(game_tests PRIVATE)
target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/simple_inventory_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/door_sound_test.cpp
)
