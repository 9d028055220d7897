target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_game_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_start_point_setter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_action_setter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_jumper_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/change_scene_after_seconds.cpp
)
