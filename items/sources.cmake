target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/simple_inventory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/door_sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/collection_setter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_if_collected.cpp
  ${CMAKE_CURRENT_LIST_DIR}/toggle_by_inventory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/destroy_if_dont_have.cpp
)
target_sources(kb_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/object_pickup.cpp
)
