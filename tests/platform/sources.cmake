target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_lifecycle_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_state_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transform_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_data_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trigger_contacts_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefs_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefs_recovery_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/power_loss_vfs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_limits_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/http_client_test.cpp
)
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/camera_projection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rect_transform_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_source_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/orientation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dressing_test.cpp
)
target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/physics_bodies_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/static_collider_changes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_vehicle_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_character_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/physics_controls_test.cpp
)
