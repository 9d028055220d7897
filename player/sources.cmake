target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/car_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rotating_wheel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/head_light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/car_pose.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_car_rig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/angkot_positioner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/angkot_position_setter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cam_follows_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/face_towards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/movement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walking_rig.cpp
)
