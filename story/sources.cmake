target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/custom_notification.cpp
)
