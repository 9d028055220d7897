target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/alloc_counter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
)
target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/language_bench.cpp
)
target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/story_enemies_bench.cpp
)
target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/physics_bench.cpp
)
target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/houseads_bench.cpp
)
target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/static_colliders_bench.cpp
)
if(KUMBARING_JVM)
  target_sources(kumbaring-bench PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ads_bench.cpp
  )
endif()
target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/skinning_bench.cpp
)
target_link_libraries(kumbaring-bench PRIVATE kb_render)
