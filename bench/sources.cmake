target_sources(kumbaring-bench PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
)
