target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_prefs_coder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coin_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_coins.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_coin_ui.cpp
  ${CMAKE_CURRENT_LIST_DIR}/got_coin_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_coin_collectible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_coins_collector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/got_moxtel_coin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/got_coin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coin_buttons.cpp
)
