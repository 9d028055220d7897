target_sources(game_tests PRIVATE)
target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_language_test.cpp
)
target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialog_system_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subtitle_spawner_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/voice_trigger_sensor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/custom_notification_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blinking_marker_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/story_data_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/story_bounds_test.cpp
)
