target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_alert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_ads_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_ads_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_ad_click.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_in_game_ad_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_moxtel_ad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/re_init_cam.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_in_game_ad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/custom_banner_ads.cpp
)
