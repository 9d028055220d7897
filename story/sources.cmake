target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/custom_notification.cpp
)
target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/game_language.cpp
  ${CMAKE_CURRENT_LIST_DIR}/say.cpp
  ${CMAKE_CURRENT_LIST_DIR}/switcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/game_language_buttons.cpp
)
target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dialog_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/subtitle_spawner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/voice_trigger_sensor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/blinking_marker.cpp
)
target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/jumpscare_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigger_detector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/anim_trigger_idle_on_finish.cpp
  ${CMAKE_CURRENT_LIST_DIR}/laptop_slideshow.cpp
)
