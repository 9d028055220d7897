target_sources(game_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/alert_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/prefs_coder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coins_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coin_collectibles_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/leaderboard_protocol_test.cpp
)

# The kit's network tests: the leaderboard, nickname entry and heartbeat against a stub
# server and against the real kumbaring-services, started as a child process.
add_executable(kit_tests
  ${CMAKE_CURRENT_LIST_DIR}/kit_servers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/leaderboard_panel_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nickname_input_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/online_end_to_end_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/house_ads_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connectivity_services_test.cpp
)
kb_link_game(kit_tests)
target_link_libraries(kit_tests PRIVATE kb_test_support GTest::gtest_main PkgConfig::HTTPLIB Threads::Threads)
target_compile_definitions(kit_tests PRIVATE KIT_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/data"
                                             HOUSEADS_ART="${CMAKE_SOURCE_DIR}/data/houseads")
gtest_discover_tests(kit_tests DISCOVERY_TIMEOUT 60)

# The real services program, started by the end-to-end tests (defined by services/,
# which the top-level CMakeLists.txt adds after tests/).
function(kb_kit_tests_use_services)
  add_dependencies(kit_tests kumbaring-services)
  kb_program_path(services_program kumbaring-services services/kumbaring-services)
  target_compile_definitions(kit_tests PRIVATE KUMBARING_SERVICES="${services_program}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kb_kit_tests_use_services)
