target_sources(game_tests PRIVATE)
