target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/moxtel_alert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/calert.cpp
)
