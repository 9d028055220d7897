# The ad facade, the connectivity gate and the second network (stand-ins, test servers).
add_executable(ads_tests
  ${CMAKE_CURRENT_LIST_DIR}/ads_fixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/connectivity_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/facade_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/native_bridge_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_ads_test.cpp
)
kb_link_game(ads_tests)
target_link_libraries(ads_tests PRIVATE kb_test_support GTest::gtest_main PkgConfig::HTTPLIB Threads::Threads)
gtest_discover_tests(ads_tests DISCOVERY_TIMEOUT 60)

# The AdMob bridge on a real JVM. Labelled "jvm": the sanitizer run checks them without
# leak detection, since the VM keeps memory of its own until the process ends.
if(KUMBARING_JVM)
  add_executable(bridge_jvm_tests
    ${CMAKE_CURRENT_LIST_DIR}/ads_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/java_side.cpp
    ${CMAKE_CURRENT_LIST_DIR}/admob_bridge_test.cpp
  )
  kb_link_game(bridge_jvm_tests)
  target_include_directories(bridge_jvm_tests SYSTEM PRIVATE ${JNI_INCLUDE_DIRS})
  target_link_libraries(bridge_jvm_tests PRIVATE kb_test_support GTest::gtest_main ${CMAKE_DL_LIBS})
  gtest_discover_tests(bridge_jvm_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS jvm)
endif()
