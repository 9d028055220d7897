target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/connectivity_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_ad_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/destroy_on_no_ads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hide_video_ads_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loading_reward.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_admob_plugin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_video_ads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/no_net_alert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_delayed_interstitial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_video_ads_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_video_ads_interstitial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tn_admob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tn_admob_hide_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tn_admob_show_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tn_admob_show_interstitial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/video_ads_or_admob.cpp
)
