# The content build: data/ and the project's generators into
# build/<config>/content. Included by tools/CMakeLists.txt when this build
# makes its own content; see data/README.md for the layout.
set(VORN_CONTENT_ARCHIVES data missions cutscenes shaders frontend objects)
# Text sources are stored compressed; everything else as it is.
set(VORN_CONTENT_COMPRESS -z "*.hxx" -z "*.inl" -z "*.csv")

# Entries the build writes itself go to generated/<archive>/<entry name>.
# The world-map stage (the level with its tile map and locators) comes from
# the project's own writer; missions.bar carries it.
set(VORN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# Its tile map's blob also goes to a file of its own outside the archives'
# folders, which the model tool builds the map's terrain over.
set(worldmap_stage ${VORN_GENERATED_DIR}/missions/data/exported/Worldmap/worldmap.hxx)
set(worldmap_tiles ${VORN_GENERATED_DIR}/worldmap/tiles.bin)
add_custom_command(
  OUTPUT ${worldmap_stage} ${worldmap_tiles}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_GENERATED_DIR}/missions/data/exported/Worldmap
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_GENERATED_DIR}/worldmap
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/worldmap/make_worldmap.py ${worldmap_stage} ${worldmap_tiles}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/worldmap/make_worldmap.py ${CMAKE_SOURCE_DIR}/tools/worldmap/tile_stream.py
  COMMENT "Writing the world-map stage"
  VERBATIM)

# The mission stage "Scenario_Jungle_A" comes from the mission writer, its
# tile map's blob beside it for the model tool's clearing.
set(jungle_stage ${VORN_GENERATED_DIR}/missions/data/exported/Scenario_Jungle_A/scenario_jungle_a.hxx)
set(jungle_tiles ${VORN_GENERATED_DIR}/missions_tiles/jungle_a.bin)
add_custom_command(
  OUTPUT ${jungle_stage} ${jungle_tiles}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_GENERATED_DIR}/missions/data/exported/Scenario_Jungle_A
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_GENERATED_DIR}/missions_tiles
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/missions/make_mission.py ${jungle_stage} ${jungle_tiles}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/missions/make_mission.py ${CMAKE_SOURCE_DIR}/tools/worldmap/tile_stream.py
  COMMENT "Writing the mission stage Scenario_Jungle_A"
  VERBATIM)

# The frontend's test card: written by the project's own writer as TGA,
# RGBA_4444 PVR, PNG and uncompressed DDS, then converted by imageconv to the ETC1 PVR the engine
# would ship for a device with ETC1 only, and to a JPEG. The same writer
# draws the game world's fog brush and default environment map
# ("textures/", found through the texture search paths).
set(test_card_dir ${VORN_GENERATED_DIR}/frontend/ui)
set(test_card_outputs ${test_card_dir}/test_card.tga ${test_card_dir}/test_card.pvr
  ${test_card_dir}/test_card.png ${test_card_dir}/test_card.dds ${test_card_dir}/top_bottom.png
  ${VORN_GENERATED_DIR}/frontend/textures/fow_blurred.png ${VORN_GENERATED_DIR}/frontend/textures/Env_Default.pvr
  ${VORN_GENERATED_DIR}/frontend/textures/path.png
  ${VORN_GENERATED_DIR}/frontend/frontend/splash/game_bg_color.png ${VORN_GENERATED_DIR}/frontend/frontend/splash/cn_wolf.png
  ${VORN_GENERATED_DIR}/frontend/frontend/splash/cn_bear.png ${VORN_GENERATED_DIR}/frontend/frontend/splash/cn_hawk.png
  ${VORN_GENERATED_DIR}/frontend/frontend/splash/credit_a.png ${VORN_GENERATED_DIR}/frontend/frontend/splash/credit_b.png
  ${VORN_GENERATED_DIR}/frontend/frontend/splash/credit_c.png ${VORN_GENERATED_DIR}/frontend/ui/sets/bg/title_bg.png)
add_custom_command(
  OUTPUT ${test_card_outputs}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/images/make_images.py ${VORN_GENERATED_DIR}/frontend
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/images/make_images.py
  COMMENT "Writing the test card"
  VERBATIM)
add_custom_command(
  OUTPUT ${test_card_dir}/test_card_etc1.pvr
  COMMAND imageconv ${test_card_dir}/test_card.tga ${test_card_dir}/test_card_etc1.pvr ETC1_RGB
  DEPENDS imageconv ${test_card_dir}/test_card.tga
  COMMENT "Converting the test card to ETC1"
  VERBATIM)
add_custom_command(
  OUTPUT ${test_card_dir}/test_card.jpg
  COMMAND imageconv ${test_card_dir}/test_card.tga ${test_card_dir}/test_card.jpg
  DEPENDS imageconv ${test_card_dir}/test_card.tga
  COMMENT "Converting the test card to JPEG"
  VERBATIM)
list(APPEND test_card_outputs ${test_card_dir}/test_card_etc1.pvr ${test_card_dir}/test_card.jpg)

# The sample content's sounds (a test tone, a click, the menu's tick, a
# looping ADPCM hum, a shot, the card stack's flips, shuffle and refusal and
# the music tones) come from the project's own sound writer; data.bar
# carries them.
set(content_sounds ${VORN_GENERATED_DIR}/data/sounds/test_tone.wav ${VORN_GENERATED_DIR}/data/sounds/click.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_next.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_tick.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_open.wav ${VORN_GENERATED_DIR}/data/sounds/menu_close.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_click.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_station_tap.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_action.wav ${VORN_GENERATED_DIR}/data/sounds/menu_obj_warning.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_value.wav
  ${VORN_GENERATED_DIR}/data/sounds/menu_obj_success.wav
  ${VORN_GENERATED_DIR}/data/sounds/notify_appear.wav ${VORN_GENERATED_DIR}/data/sounds/notify_dismiss.wav
  ${VORN_GENERATED_DIR}/data/sounds/text_type.wav ${VORN_GENERATED_DIR}/data/sounds/blink.wav
  ${VORN_GENERATED_DIR}/data/sounds/card_flip.wav ${VORN_GENERATED_DIR}/data/sounds/card_flip_multi.wav
  ${VORN_GENERATED_DIR}/data/sounds/card_shuffle.wav ${VORN_GENERATED_DIR}/data/sounds/menu_invalid.wav
  ${VORN_GENERATED_DIR}/data/sounds/amb_loop.qsn ${VORN_GENERATED_DIR}/data/sounds/shot.wav
  ${VORN_GENERATED_DIR}/data/sounds/hit.wav)
foreach(tone music_base_a_l music_base_a_r music_base_b_l music_base_b_r music_home_l music_home_r
    music_alien_l music_alien_r music_title_l music_title_r music_intro_l music_intro_r music_jungle_l music_jungle_r)
  list(APPEND content_sounds ${VORN_GENERATED_DIR}/data/sounds/${tone}.wav)
endforeach()
# The world map's taps, orders, travel loops and drop helicopter.
foreach(sound map_deploy map_tap_poi map_tap_drop_point map_tap_terrain map_play map_pause map_stop map_drag_cancel
    map_travel map_travel_jungle map_travel_swamp heli_idle heli_drop)
  list(APPEND content_sounds ${VORN_GENERATED_DIR}/data/sounds/${sound}.wav)
endforeach()
# The radial action menu's and the radars' glides.
foreach(sound menu_popup menu_back menu_locked menu_drag_item menu_drag_cancel menu_drop_item radar_enemy_scan
    radar_enemy_blip radar_predator_scan radar_predator_blip radar_objective_scan radar_objective_blip)
  list(APPEND content_sounds ${VORN_GENERATED_DIR}/data/sounds/${sound}.wav)
endforeach()
# The map event's dealt and drawn card, an option's use blinking and consumed.
foreach(sound event_appear event_reveal action_blink action_consume)
  list(APPEND content_sounds ${VORN_GENERATED_DIR}/data/sounds/${sound}.wav)
endforeach()
# The headquarters mail's arrival, open and close.
foreach(sound mail_new mail_open mail_close)
  list(APPEND content_sounds ${VORN_GENERATED_DIR}/data/sounds/${sound}.wav)
endforeach()
add_custom_command(
  OUTPUT ${content_sounds}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/audio/make_sounds.py content ${VORN_GENERATED_DIR}/data
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/audio/make_sounds.py
  COMMENT "Writing the sample sounds"
  VERBATIM)

# The font atlas: the generator draws every glyph of the ten bitmap fonts
# from Debian's free faces into the pages and plates that frontend.bar packs
# under "fonts/". The stamp's name starts with "." so the packer skips it.
set(font_atlas_dir ${VORN_GENERATED_DIR}/frontend/fonts)
set(font_atlas_stamp ${font_atlas_dir}/.stamp)
add_custom_command(
  OUTPUT ${font_atlas_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${font_atlas_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${font_atlas_dir}
  COMMAND fontgen atlas ${font_atlas_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${font_atlas_stamp}
  DEPENDS fontgen
  COMMENT "Drawing the font atlas"
  VERBATIM)

# The loading screen's plate, the particles' plate, the UI atlas of every name in
# game/draw/UIAtlasNames.inl (pages under "ui/atlas/"), the splash portraits
# ("frontend/splash/") and the texture sets' pictures ("ui/sets/"), written
# by the atlas tool into frontend.bar. The stamp's name starts with "." so
# the packer skips it. The tool draws with pycairo, so it runs under
# Debian's python3 (cmake/AtlasPython.cmake); the record of how each atlas
# box was drawn goes beside the archives' folders, not into frontend.bar.
include(${CMAKE_SOURCE_DIR}/cmake/AtlasPython.cmake)
set(ui_atlas_record ${VORN_GENERATED_DIR}/atlas/ui_atlas_drawn.txt)
set(loading_plate_dir ${VORN_GENERATED_DIR}/frontend/ui)
set(loading_plate ${loading_plate_dir}/loading.plate)
set(ui_atlas_stamp ${loading_plate_dir}/.atlas.stamp)
file(GLOB atlas_tool_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/atlas/*.py)
add_custom_command(
  OUTPUT ${loading_plate} ${loading_plate_dir}/loading.png ${loading_plate_dir}/particles.plate
    ${loading_plate_dir}/particles.png ${loading_plate_dir}/effects.plate ${loading_plate_dir}/effects.png
    ${ui_atlas_stamp} ${ui_atlas_record}
  COMMAND ${VORN_ATLAS_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/atlas/make_atlas.py content ${VORN_GENERATED_DIR}/frontend
    ${CMAKE_SOURCE_DIR}/game/draw/UIAtlasNames.inl ${ui_atlas_record}
  COMMAND ${CMAKE_COMMAND} -E touch ${ui_atlas_stamp}
  DEPENDS ${atlas_tool_sources} ${CMAKE_SOURCE_DIR}/game/draw/UIAtlasNames.inl
    ${CMAKE_SOURCE_DIR}/game/draw/FrontEndBoxes.cpp
  COMMENT "Writing the loading plate, the UI atlas and the interface's pictures"
  VERBATIM)

set(content_outputs)
# The sample models that makemodels builds with the engine's scene classes,
# packed into objects.bar under "models/samples/".
set(sample_models ${VORN_GENERATED_DIR}/objects/models/samples/scene.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/crate.qdc ${VORN_GENERATED_DIR}/objects/models/samples/ground.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/crate.tga ${VORN_GENERATED_DIR}/objects/models/samples/walker.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/basecamp.qdc ${VORN_GENERATED_DIR}/objects/models/samples/yard.tga)
list(APPEND sample_models ${VORN_GENERATED_DIR}/objects/models/samples/camp.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/rooms.qdc ${VORN_GENERATED_DIR}/objects/models/samples/blob.tga
  ${VORN_GENERATED_DIR}/objects/models/samples/dome.qdc ${VORN_GENERATED_DIR}/objects/models/samples/worldmap.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/jungle_a.qdc ${VORN_GENERATED_DIR}/objects/models/samples/beacon.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/ground_layer0.tga
  ${VORN_GENERATED_DIR}/objects/models/samples/ground_layer1.tga
  ${VORN_GENERATED_DIR}/objects/models/samples/pond.tga
  ${VORN_GENERATED_DIR}/objects/models/samples/title.qdc)
list(APPEND sample_models ${VORN_GENERATED_DIR}/objects/models/samples/intro.qdc)
list(APPEND sample_models ${VORN_GENERATED_DIR}/objects/models/samples/jungle_crate.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/terminal.qdc ${VORN_GENERATED_DIR}/objects/models/samples/spore_pod.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/door.qdc ${VORN_GENERATED_DIR}/objects/models/samples/nest.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/fire_patch.qdc ${VORN_GENERATED_DIR}/objects/models/samples/remains.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/watchtower.qdc ${VORN_GENERATED_DIR}/objects/models/samples/relic.qdc)
list(APPEND sample_models ${VORN_GENERATED_DIR}/objects/models/samples/rock.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/tree.qdc ${VORN_GENERATED_DIR}/objects/models/samples/fog_bank.qdc)
list(APPEND sample_models ${VORN_GENERATED_DIR}/objects/models/samples/palm.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/jungle_tree.qdc ${VORN_GENERATED_DIR}/objects/models/samples/bush.qdc
  ${VORN_GENERATED_DIR}/objects/models/samples/fern.qdc ${VORN_GENERATED_DIR}/objects/models/samples/boulder.qdc)
# The painted grounds of the world map and the mission's clearing and the
# clearing's stone, drawn with pycairo over the stage writers' own cell
# layouts; the sample models name them.
set(terrain_textures ${VORN_GENERATED_DIR}/objects/models/samples/worldmap_ground.png
  ${VORN_GENERATED_DIR}/objects/models/samples/jungle_ground.png
  ${VORN_GENERATED_DIR}/objects/models/samples/stone_wall.png)
add_custom_command(
  OUTPUT ${terrain_textures}
  COMMAND ${VORN_ATLAS_PYTHON} ${CMAKE_SOURCE_DIR}/tools/terrain/paint_terrain.py
    ${VORN_GENERATED_DIR}/objects/models/samples
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/terrain/paint_terrain.py ${CMAKE_SOURCE_DIR}/tools/atlas/paint.py
    ${CMAKE_SOURCE_DIR}/tools/worldmap/make_worldmap.py ${CMAKE_SOURCE_DIR}/tools/missions/make_mission.py
  COMMENT "Painting the world map's and the clearing's grounds"
  VERBATIM)
# The camp's stage places the decor its baked scene takes in.
set(camp_stage ${VORN_DATA_DIR}/bar/missions/data/exported/Basecamp/basecamp.hxx)
add_custom_command(
  OUTPUT ${sample_models}
  COMMAND makemodels ${VORN_GENERATED_DIR}/objects ${worldmap_tiles} ${jungle_tiles} ${camp_stage}
  DEPENDS makemodels ${worldmap_tiles} ${jungle_tiles} ${camp_stage}
  COMMENT "Building the sample models"
  VERBATIM)
list(APPEND sample_models ${terrain_textures})

foreach(archive ${VORN_CONTENT_ARCHIVES})
  set(sources ${VORN_DATA_DIR}/bar/${archive})
  # data.bar also carries the text sources the application reads at start-up
  # as "data/db/ios", under that name.
  if(archive STREQUAL "data")
    list(APPEND sources ${VORN_DATA_DIR}/db/ios=data/db/ios)
  endif()
  set(inputs)
  foreach(source ${sources})
    string(REGEX REPLACE "=.*$" "" folder ${source})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
    list(APPEND inputs ${files})
  endforeach()
  if(archive STREQUAL "data")
    list(APPEND sources ${VORN_GENERATED_DIR}/data)
    list(APPEND inputs ${content_sounds})
  endif()
  if(archive STREQUAL "missions")
    list(APPEND sources ${VORN_GENERATED_DIR}/missions)
    list(APPEND inputs ${worldmap_stage} ${jungle_stage})
  endif()
  if(archive STREQUAL "objects")
    list(APPEND sources ${VORN_GENERATED_DIR}/objects)
    list(APPEND inputs ${sample_models})
  endif()
  if(archive STREQUAL "frontend")
    list(APPEND sources ${VORN_GENERATED_DIR}/frontend)
    list(APPEND inputs ${test_card_outputs})
    list(APPEND inputs ${font_atlas_stamp} ${loading_plate} ${ui_atlas_stamp})
  endif()
  add_custom_command(
    OUTPUT ${VORN_CONTENT_DIR}/${archive}.bar
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_CONTENT_DIR}
    COMMAND barpack ${VORN_CONTENT_COMPRESS} ${VORN_CONTENT_DIR}/${archive}.bar ${sources}
    DEPENDS barpack ${inputs}
    COMMENT "Packing ${archive}.bar"
    VERBATIM)
  list(APPEND content_outputs ${VORN_CONTENT_DIR}/${archive}.bar)
endforeach()

file(GLOB db_sources CONFIGURE_DEPENDS ${VORN_DATA_DIR}/db/*.hxx ${VORN_DATA_DIR}/db/*.csv
  ${VORN_DATA_DIR}/db/*.inl)
add_custom_command(
  OUTPUT ${VORN_CONTENT_DIR}/db.qdc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_CONTENT_DIR}
  COMMAND dbcompile ${VORN_CONTENT_DIR}/db.qdc ${CMAKE_SOURCE_DIR} data/db
  DEPENDS dbcompile ${db_sources}
  COMMENT "Compiling db.qdc"
  VERBATIM)
list(APPEND content_outputs ${VORN_CONTENT_DIR}/db.qdc)

# The start-up hides what loading the text sources reports, so the build
# checks them: every source the application reads as text (data/db/ios, and
# the editor roster in data.bar) runs after data/db, and an error or a
# warning fails the build with its file and line.
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${VORN_DATA_DIR}/db/ios/* ${VORN_DATA_DIR}/bar/data/data/db/*)
set(sources_checked ${CMAKE_BINARY_DIR}/content-sources.checked)
add_custom_command(
  OUTPUT ${sources_checked}
  COMMAND dbcompile --check ${CMAKE_SOURCE_DIR} data/db ${CMAKE_SOURCE_DIR} data/db/ios
    ${VORN_DATA_DIR}/bar/data data/db
  COMMAND ${CMAKE_COMMAND} -E touch ${sources_checked}
  DEPENDS dbcompile ${db_sources} ${text_sources}
  COMMENT "Checking the text sources"
  VERBATIM)
list(APPEND content_outputs ${sources_checked})

add_custom_target(content ALL DEPENDS ${content_outputs})
