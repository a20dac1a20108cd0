# The fuzz targets that run on the interface test rig (the game application
# offscreen on the build's content), and those of them that also read the
# binary fixtures (tests/tools/make_fixtures.py). The fuzz build and the test
# build's replays both take these lists.
set(VORN_FUZZ_RIG_TARGETS fuzz_ui_commands fuzz_ui_input fuzz_ui_director fuzz_station_screens fuzz_map_cards
  fuzz_mail_items fuzz_debriefing fuzz_save_slots)
set(VORN_FUZZ_FIXTURE_TARGETS fuzz_ui_commands fuzz_ui_input fuzz_map_cards)
