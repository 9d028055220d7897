target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/car_controller_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/camera_facing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scripted_triggers_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/car_boarding_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object_pickup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/angkot_driving_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_street_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_controls_test.cpp
)
