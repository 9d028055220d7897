target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/leaderboard_protocol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_leaderboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_leaderboard_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ldb_player_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ldb_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/given_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/nickname_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_im_online.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_socials.cpp
)
