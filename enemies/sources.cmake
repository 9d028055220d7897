target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/turn_and_advance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ghost_presence.cpp
  ${CMAKE_CURRENT_LIST_DIR}/walk_patrol.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemy_chasing_player.cpp
  ${CMAKE_CURRENT_LIST_DIR}/enemymover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_enemy_mover.cpp
)
