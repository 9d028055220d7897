target_sources(platform_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_lifecycle_test.cpp
)
