target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_game_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_init.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_start_point_setter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_action_setter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_jumper_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/change_scene_after_seconds.cpp
)
target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/button_clicks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/b_clicks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/licin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cam_sensitivity_slider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/go_toggler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/version_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hide_in_mobile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hide_in_pc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/move_away_on_pc.cpp
  ${CMAKE_CURRENT_LIST_DIR}/destroy_after_seconds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test.cpp
)
