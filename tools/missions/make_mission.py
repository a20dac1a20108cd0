#!/usr/bin/env python3
"""Writes the mission stage "Scenario_Jungle_A": the level /game.mission
that the application enters in its SCENARIO state, with its environment
(the music playlist, the scene the model tool builds over the tile map and
the clear colour the mission world paints over), its placed locators and
its tile map.

    make_mission.py OUTPUT.hxx [TILES.bin]
    make_mission.py --objects OBJECTS.hxx

The content build runs it into build/<config>/generated/missions/data/
exported/Scenario_Jungle_A/scenario_jungle_a.hxx, which missions.bar
carries; the tile map's blob also goes to TILES.bin, over which the model
tool (tools/models/Jungle.cpp) builds the clearing's scene
models/samples/jungle_a.qdc with its camera "view". Python standard library only; the output depends on this file and
the shared tile writer tools/worldmap/tile_stream.py.

The tile map ("tiles", version 2, blob version 512) is a clearing of 48 x 48
cells, world x and z from -24 to 23, flat at 0: walls 2 high on the +x edges
of x = 23 and the +z edges of z = 23 (and of the cells outside x, z = -25,
so the border closes), a ruin of walls half a unit to 1.5 high around x, z =
-8..-4 with a gap on its -z side, a patch of mud (ground kind 8) at x, z =
4..9, 10..15 and one of deep grass (kind 9) at x = -16..-11, z = 6..11;
the cells x = 5..8, z = -1..2 are an evacuation pad (flag 0x40), which the
model tool paints apart.

Locators: two "start_edge" and two "start_center" places, four "hotspot"s,
a "reward_spot", a "secret_spot" and an "exit_location" (null points, which
spawn nothing), one more null point ("nullpoint"), two "bordernull"s at the
clearing's corners (-24, -24) and (24, 24) that give the level its bounds, and the two mission
beacons: "beacon_n", taken into every mission, and "beacon_s", whose
definition is flavoured "ambush" and joins only missions tagged so. Two
units: the squad's "scout" west of the ruin, walking to a place east of
it, and a "mutant_grunt" spawn point beyond the ruin (a creature, taken when
the mission's palette asks for grunts). The mission's own objects: a
"field_terminal" and a "supply_cache" beside each start_edge place, the
bunker door "bunker_a", a medkit, a tripwire and two mines. Drills for
missions tagged so ("flavor" on their definitions): "turret_drill" brings
the turret "turret_a" and the raiders "raider_1" and "raider_2" walking at
it, "lob_drill" the grenadier's post "grenadier" 11 south of the east start,
which shells the squad, "tower_drill" the watch tower "tower_a" west of that
start and the relic "relic_a" at its foot.
The level
objects: the breakable crate "crate_a", the terminal "term_a" and the gate
"gate_a" on signal channel 3 ("value_open" 1); the stage's flow script has
the blocks "OnBreak_crate_a" the crate starts when it breaks and
"OnOpen_gate_a" the gate starts when it opens.

With --objects it writes the level objects' definitions instead, with their
effects and their collision slots (collision_slots.py): the committed
data/db/objects.hxx, which the content build compiles with the other
definitions. "/game.object.jungle.crate" breaks ("breakable", "break_fx",
slots 0 intact and 1 broken); ".terminal" carries "object_fx",
"captured_fx", "capturing_fx" and the light "FX_lamp" (slots 0 and 2
dormant); ".spore_pod" is a game item that bursts on contact twice
("intersection_max" 2, "intersection_fx"); ".gate" is a door
("game_objdoor_def", models/samples/door.qdc) that stamps its open
collision a second after it starts opening (slots 0 shut and 1 open).

The level's "decors" place the jungle's decor (definitions /game.decor.
jungle_*, the models of tools/models/JungleDecor.h): palms and trees close
outside the walls, ferns and bushes at the walls' feet inside, ferns in the
deep grass, boulders by the ruin, all clear of every placed thing; decor is
only seen and stops no one. The environment's one time of day is a high
sun whose light and shade add up to about one on open ground.

The stage's "triggers" hold two trigger areas: "sneak_grass" over the deep
grass ("must_sneak") and "ruin_inside" within the ruin.
"""

import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "worldmap"))
from tile_stream import CELL_BIAS, blob_lines, tile_blob  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from collision_slots import FLOOR, TALL_D, block_records, slot_blob, slot_lines  # noqa: E402

LOW, HIGH = -24, 23  # world cells of the clearing on both axes, inclusive
CHUNKS = range((LOW - 1 + CELL_BIAS) >> 4, ((HIGH + CELL_BIAS) >> 4) + 1)

STONE = 3
GROUND_MUD = 8
GROUND_GRASS = 9
# A wall height above 1000 marks the wall's flag; 2 units in 1/256.
BORDER_WALL = 512
# The evacuation pad, cells x0..x1, z0..z1 (inclusive): a squad standing on
# it may move out. It lies in the open a few steps east of the centre start,
# in view from there, so a squad that has fought off an ambush sees where to
# leave.
EVAC = (5, 8, -1, 2)
EVAC_FLAG = 0x40

NULL = "/game.mission.objects.null"
# Trigger areas: name, flags, cells x0..x1, z0..z1 (inclusive).
TRIGGERS = (
    ("sneak_grass", "bool must_sneak = true;", (-16, -11, 6, 11)),
    ("ruin_inside", "", (-7, -5, -7, -5)),
)
# name, nulltype, position (x, z).
PLACES = [
    ("start_edge_w", "start_edge", (-20.5, 0.5)),
    ("start_edge_e", "start_edge", (20.5, 0.5)),
    ("start_center_0", "start_center", (0.5, -2.5)),
    ("start_center_1", "start_center", (2.5, -2.5)),
    ("hotspot_0", "hotspot", (-14.5, -14.5)),
    ("hotspot_1", "hotspot", (14.5, -14.5)),
    ("hotspot_2", "hotspot", (14.5, 16.5)),
    ("hotspot_3", "hotspot", (-14.5, 18.5)),
    ("reward_spot", "reward_spot", (-6.5, -6.5)),
    ("secret_spot", "secret_spot", (18.5, 18.5)),
    ("exit_location", "exit_location", (0.5, -20.5)),
    ("nullpoint", "", (0.5, 20.5)),
    # The clearing's corners set the level's bounds: beyond them the ground
    # is not drawn, and the distance field counts it as wall, so no unit
    # walks or backs off out of the clearing.
    ("border_sw", "bordernull", (LOW, LOW)),
    ("border_ne", "bordernull", (HIGH + 1, HIGH + 1)),
]
# kind, name, definition, position (x, z).
BEACONS = [
    ("scenario_entity", "beacon_n", "/game.actor.beacon", (0.5, 8.5)),
    ("scenario_entity", "beacon_s", "/game.actor.beacon_ambush", (0.5, -12.5)),
]
# kind, name, definition, position (x, z), extra keys: the mission's units.
# The scout starts west of the ruin, already set up (flags 1) and walking
# ("bgoto") to its "goto" east of it; the grunt's spawn point lies beyond
# the ruin.
UNITS = [
    ("scenario_unit", "scout", "/game.actor.scout", (-13.5, -6.5),
     "uint flags = 1; real move_speed = 3; vec3 goto = 3.5 0 -3.5; bool bgoto = true; "),
    ("scenario_npc", "mutant_grunt", "/game.actor.mutant_grunt", (8.5, -3.5), ""),
]
# kind, name, definition, position (x, z), extra keys: the mission's own
# objects. Beside
# each edge start a field terminal the squad takes by standing near it and a
# supply cache one step from where the squad's rear stands; a bunker door
# south-east, a medkit, and north-east, away from the scout's walk, a
# tripwire and two mines.
HAZARDS = [
    ("scenario_capture_point", "field_terminal_w", "/game.actor.field_terminal", (-18.5, 3.5), ""),
    ("scenario_capture_point", "field_terminal_e", "/game.actor.field_terminal", (18.5, 3.5), ""),
    ("scenario_pickup", "supply_cache_w", "/game.actor.supply_cache", (-22.5, -0.5), ""),
    ("scenario_pickup", "supply_cache_e", "/game.actor.supply_cache", (22.5, -0.5), ""),
    ("scenario_door", "bunker_a", "/game.actor.bunker_door", (8.5, -17.5), ""),
    ("scenario_pickup", "medkit_a", "/game.actor.medkit", (-4.5, 4.5), ""),
    ("scenario_trap", "tripwire_a", "/game.actor.tripwire", (12.5, 8.5), ""),
    ("scenario_trap", "mine_0", "/game.actor.mine", (15.5, 6.5), ""),
    ("scenario_trap", "mine_1", "/game.actor.mine", (16.5, 9.5), ""),
]
# kind, name, definition, position (x, z), extra keys: drills whose
# definitions are flavoured, so only missions tagged "turret_drill" or
# "lob_drill" take them in. Beside the east start (where the editor's squad
# stands) a turret, and west of it two raiders, already set up (flags 1, so
# the keys here are their stats) and walking at it; 11 south of that start,
# in the open, a grenadier's post that shells the squad; west of it a watch
# tower (a sniper nest of two places entered from its front) and a relic.
DRILLS = [
    ("scenario_unit", "turret_a", "/game.actor.turret", (22.5, -3.5), ""),
    ("scenario_npc", "raider_1", "/game.actor.raider", (14.5, -4.5),
     "uint flags = 1; uint health = 30; uint health_max = 30; real move_speed = 1.5; "
     "vec3 goto = 22.5 0 -3.5; bool bgoto = true; "),
    ("scenario_npc", "raider_2", "/game.actor.raider", (13.5, 1.5),
     "uint flags = 1; uint health = 30; uint health_max = 30; real move_speed = 1.5; "
     "vec3 goto = 22.5 0 -3.5; bool bgoto = true; "),
    ("scenario_npc", "grenadier", "/game.actor.grenadier_post", (20.5, -10.5), ""),
    ("scenario_object", "tower_a", "/game.actor.watchtower", (15.5, -0.5), ""),
    ("scenario_item", "relic_a", "/game.actor.relic", (16.5, 1.5), ""),
]
# name, definition, position (x, z), extra keys: the level objects. The gate
# north of the west start follows signal channel 3 (open at 1).
OBJECTS = [
    ("crate_a", "/game.object.jungle.crate", (-1.5, -6.5), ""),
    ("term_a", "/game.object.jungle.terminal", (1.5, -6.5), ""),
    ("gate_a", "/game.object.jungle.gate", (-20.5, 6.5), "int channel = 3; real value_open = 1; "),
]

# The jungle's decor ("gdecor" under the level's "decors", no collision):
# definitions by name and the model each shows (tools/models/JungleDecor.h).
DECOR_MODELS = [
    ("jungle_palm", "palm.qdc"),
    ("jungle_tree", "jungle_tree.qdc"),
    ("jungle_bush", "bush.qdc"),
    ("jungle_fern", "fern.qdc"),
    ("jungle_boulder", "boulder.qdc"),
]
# Decor keeps this far (world units) from every placed thing of the level.
DECOR_CLEARANCE = 2.0


def decor_places():
    """(name, definition, (x, z), turn, scale) of each decor instance: the
    jungle standing close outside the walls, ferns and bushes along the
    walls' feet inside, ferns in the deep grass, boulders by the ruin.
    Seeded, so every run places the same."""
    import random
    rnd = random.Random(114)
    keep = [p for _, _, p in PLACES] + [p for *_, p in BEACONS] + [u[3] for u in UNITS] + \
        [h[3] for h in HAZARDS] + [d[3] for d in DRILLS] + [o[2] for o in OBJECTS]

    def clear(x, z):
        return all((x - px) ** 2 + (z - pz) ** 2 >= DECOR_CLEARANCE ** 2 for px, pz in keep)

    out = []

    def add(kind, x, z, scale):
        out.append(("%s_%d" % (kind, len(out)), "/game.decor.%s" % kind, (round(x, 2), round(z, 2)),
                    rnd.randrange(0, 360, 5), round(scale, 2)))

    edge = HIGH + 1  # the walls stand on -edge and +edge
    step = 3.4
    v = -edge - 5.0
    while v <= edge + 5.0:
        u = -edge - 5.0
        while u <= edge + 5.0:
            x, z = u + rnd.uniform(-1.0, 1.0), v + rnd.uniform(-1.0, 1.0)
            # One deep band of jungle is what the mission camera sees past
            # the walls; more would only cost frames.
            if edge + 1.3 < max(abs(x), abs(z)) < edge + 4.2:
                kind = "jungle_palm" if rnd.random() < 0.4 else "jungle_tree"
                add(kind, x, z, rnd.uniform(0.85, 1.3))
            elif edge + 0.6 < max(abs(x), abs(z)) <= edge + 1.3 and rnd.random() < 0.5:
                add("jungle_bush", x, z, rnd.uniform(0.8, 1.2))
            u += step
        v += step
    # Inside, along the walls' feet.
    for i in range(36):
        t = rnd.uniform(-edge + 1.0, edge - 1.0)
        d = edge - rnd.uniform(0.5, 1.0)
        side = i % 4
        x, z = [(t, d), (t, -d), (d, t), (-d, t)][side]
        if clear(x, z):
            add("jungle_fern" if rnd.random() < 0.6 else "jungle_bush", x, z, rnd.uniform(0.7, 1.1))
    for _ in range(8):
        x, z = rnd.uniform(-15.8, -11.2), rnd.uniform(6.2, 11.8)
        if clear(x, z):
            add("jungle_fern", x, z, rnd.uniform(0.8, 1.2))
    for x, z, scale in ((-10.2, -8.5, 1.1), (-3.0, -9.2, 0.8), (-10.0, -3.2, 0.7), (10.5, 13.0, 0.9)):
        if clear(x, z):
            add("jungle_boulder", x, z, scale)
    return out



def cell(x: int, z: int):
    """(floor, block, +z wall, +x wall, surfaces, flags) of a world cell."""
    floor, block, wall_z, wall_x, flags = 0, 0, 0, 0, 0
    surfaces = [0, 0, 0, 0]
    inside = LOW <= x <= HIGH and LOW <= z <= HIGH
    # The border: the +x walls of the last column on either side, the +z
    # walls of the last row on either side.
    if (x == HIGH or x == LOW - 1) and LOW <= z <= HIGH:
        wall_x, surfaces[3] = BORDER_WALL, STONE
    if (z == HIGH or z == LOW - 1) and LOW <= x <= HIGH:
        wall_z, surfaces[2] = BORDER_WALL, STONE
    if not inside:
        return floor, block, wall_z, wall_x, bytes(surfaces), flags
    # The ruin: a square of walls, lower towards the south, open at x = -6.
    if -9 <= x <= -4 and -8 <= z <= -4:
        if x in (-9, -4) and z <= -4:
            wall_x, surfaces[3] = 384, STONE
        if z == -4 and x >= -8:
            wall_z, surfaces[2] = 256, STONE
        if z == -9 + 0 and x >= -8 and x != -6:
            wall_z, surfaces[2] = 128, STONE
    if (x, z) == (-7, -6):
        block, surfaces[1] = 256, STONE
    if 4 <= x <= 9 and 10 <= z <= 15:
        surfaces[0] = GROUND_MUD
    if -16 <= x <= -11 and 6 <= z <= 11:
        surfaces[0] = GROUND_GRASS
    if EVAC[0] <= x <= EVAC[1] and EVAC[2] <= z <= EVAC[3]:
        flags |= EVAC_FLAG
    return floor, block, wall_z, wall_x, bytes(surfaces), flags


def cell_record(x: int, z: int):
    floor, block, wall_z, wall_x, surfaces, flags = cell(x, z)
    return floor, block, wall_z, wall_x, surfaces, flags, b"\xff" * 8


def number(v: float) -> str:
    v = 0.0 if abs(v) < 5e-7 else v
    return ("%.6f" % v).rstrip("0").rstrip(".")


def stage_text(blob: bytes) -> str:
    lines = [
        "// The mission stage Scenario_Jungle_A, written by",
        "// tools/missions/make_mission.py: a jungle clearing walled on every side",
        "// with a ruin, mud and deep grass; the places a mission's layout uses",
        "// (null points) and the two mission beacons the mission takes in by",
        "// their definitions' policy and flavour.",
        "node game",
        "{",
        "\tnode mission",
        "\t{",
        "\t\tstring game_state = \"SCENARIO\";",
        "\t\tnode environment",
        "\t\t{",
        "\t\t\t// The jungle's music.",
        "\t\t\tstring playlist = \"/music.pl_jungle\";",
        "\t\t\tres scene",
        "\t\t\t{",
        "\t\t\t\tstring url = \"file:models/samples/jungle_a.qdc\";",
        "\t\t\t}",
        "\t\t\t// The mission world paints opaque black over it.",
        "\t\t\targb clearcolor = 1 0.3 0.5 0.3;",
        "\t\t\treal wind_threshold_y = -1000;",
        "\t\t\t// The clearing's day: a sun from the south-west whose light and",
        "\t\t\t// shade add up to about one on open ground.",
        "\t\t\tnode timeofday",
        "\t\t\t{",
        "\t\t\t\tnode ground_floor",
        "\t\t\t\t{",
        "\t\t\t\t\ttime_of_day day",
        "\t\t\t\t\t{",
        "\t\t\t\t\t\treal n = 215; real a = 58; real sb = 1;",
        "\t\t\t\t\t\targb l = 1 0.84 0.8 0.7; argb s = 1 0.34 0.38 0.44;",
        "\t\t\t\t\t}",
        "\t\t\t\t}",
        "\t\t\t}",
    ]
    lines += ["\t\t}",
              "\t\tnode objects",
              "\t\t{",
              "\t\t\tnode null { string type = \"nullpoint\"; }",
              "\t\t}",
              "\t\tnode locators",
              "\t\t{"]
    for name, nulltype, (x, z) in PLACES:
        body = "string def = \"%s\"; " % NULL
        if nulltype:
            body += "string nulltype = \"%s\"; " % nulltype
        lines.append("\t\t\tgloc %s { %svec3 pos = %s 0 %s; }" % (name, body, number(x), number(z)))
    for kind, name, definition, (x, z) in BEACONS:
        lines.append("\t\t\t%s %s { string def = \"%s\"; vec3 pos = %s 0 %s; }"
                     % (kind, name, definition, number(x), number(z)))
    for kind, name, definition, (x, z), keys in UNITS:
        lines.append("\t\t\t%s %s { string def = \"%s\"; vec3 pos = %s 0 %s; %s}"
                     % (kind, name, definition, number(x), number(z), keys))
    for kind, name, definition, (x, z), keys in HAZARDS:
        lines.append("\t\t\t%s %s { string def = \"%s\"; vec3 pos = %s 0 %s; %s}"
                     % (kind, name, definition, number(x), number(z), keys))
    for kind, name, definition, (x, z), keys in DRILLS:
        lines.append("\t\t\t%s %s { string def = \"%s\"; vec3 pos = %s 0 %s; %s}"
                     % (kind, name, definition, number(x), number(z), keys))
    for name, definition, (x, z), keys in OBJECTS:
        lines.append("\t\t\tgloc %s { string def = \"%s\"; vec3 pos = %s 0 %s; %s}"
                     % (name, definition, number(x), number(z), keys))
    lines += ["\t\t}",
              "\t\t// Trigger areas, cell by cell: the deep grass asks units to sneak.",
              "\t\tnode triggers",
              "\t\t{"]
    for name, flags, (x0, x1, z0, z1) in TRIGGERS:
        lines.append("\t\t\tgtrigger %s" % name)
        lines.append("\t\t\t{")
        if flags:
            lines.append("\t\t\t\t%s" % flags)
        for z in range(z0, z1 + 1):
            for x in range(x0, x1 + 1):
                key = ((z + CELL_BIAS) << 16) | (x + CELL_BIAS)
                lines.append("\t\t\t\tnode _%d { uint a = %d; }" % (key, key))
        lines.append("\t\t\t}")
    lines += ["\t\t}",
              "\t\t// The jungle's decor: seen, never in a unit's way.",
              "\t\tnode decors",
              "\t\t{"]
    for name, definition, (x, z), turn, scale in decor_places():
        lines.append("\t\t\tgdecor %s { string def = \"%s\"; vec3 pos = %s 0 %s; vec3 rot = 0 %d 0; vec3 scl = %s %s %s; }"
                     % (name, definition, number(x), number(z), turn, number(scale), number(scale), number(scale)))
    lines += ["\t\t}",
              "\t\t// The stage's flow script: the crate's break and the gate's opening",
              "\t\t// start their blocks.",
              "\t\tnode script",
              "\t\t{",
              "\t\t\tnode mission",
              "\t\t\t{",
              "\t\t\t\tnode OnBreak_crate_a { bool once = false; }",
              "\t\t\t\tnode OnOpen_gate_a { bool once = false; }",
              "\t\t\t}",
              "\t\t}",
              "\t\tnode tiles",
              "\t\t{",
              "\t\t\tuint version = 2",
              "\t\t\tblob data",
              "\t\t\t{",
              "\t\t\t\t+ clear"]
    lines += blob_lines(blob, "\t\t\t\t")
    lines += ["\t\t\t}", "\t\t}", "\t}",
              "\t// The decor the level's instances name; \"mesh\" names the resource.",
              "\tnode decor",
              "\t{"]
    for name, model in DECOR_MODELS:
        lines += ["\t\tgame_decor_def %s" % name,
                  "\t\t{",
                  "\t\t\tstring type = \"gdecor\";",
                  "\t\t\tstring mesh = \"model\";",
                  "\t\t\tres model { string url = \"file:models/samples/%s\"; }" % model,
                  "\t\t}"]
    lines += ["\t}", "}", ""]
    return "\n".join(lines)


def objects_text() -> str:
    """The level objects' definitions with their effects and slots."""
    crate_intact = slot_blob(256, block_records(1, 1, 256, 3))
    # Rubble: a floor a little above the ground, nothing to stop a unit.
    crate_broken = slot_blob(512, [dict(x=0, z=0, a=FLOOR, b=3, f=32)])
    terminal = slot_blob(512, block_records(1, 1, 384, 3) + [dict(x=0, z=0, a=TALL_D, d=384, b=3 << 16)])
    terminal_dormant = slot_blob(256, block_records(1, 1, 128, 3))
    # The door: shut, four cells across stop everything; open, only the
    # posts at either end stand.
    door_shut = slot_blob(256, [dict(r, x=r["x"] - 2) for r in block_records(4, 1, 384, 3)])
    door_open = slot_blob(256, [r for r in (dict(r, x=r["x"] - 2) for r in block_records(4, 1, 384, 3))
                                if r["x"] in (-2, 1)])
    lines = [
        "// The missions' level objects, written by tools/missions/make_mission.py",
        "// --objects: their models, effects and collision slots (coll0 intact,",
        "// coll1 broken, coll2 dormant).",
        "node game",
        "{",
        "\tnode fx",
        "\t{",
        "\t\tnode jungle",
        "\t\t{",
        "\t\t\tnode crate_break { string type = \"fx\"; }",
        "\t\t\tnode crate_smoke { string type = \"fx\"; }",
        "\t\t\tnode terminal_glow { string type = \"fx\"; }",
        "\t\t\tnode terminal_captured { string type = \"fx\"; }",
        "\t\t\tnode terminal_capturing { string type = \"fx\"; }",
        "\t\t\tglight terminal_lamp {}",
        "\t\t\tnode spore_burst { string type = \"fx\"; }",
        "\t\t\tnode gate_open { string type = \"fx\"; }",
        "\t\t\tnode gate_close { string type = \"fx\"; }",
        "\t\t}",
        "\t}",
        "\tnode object",
        "\t{",
        "\t\tnode jungle",
        "\t\t{",
        "\t\t\tgame_obj_def crate",
        "\t\t\t{",
        "\t\t\t\tbool breakable = true;",
        "\t\t\t\tstring break_fx = \"/game.fx.jungle.crate_break\";",
        "\t\t\t\tstring FX_smoke = \"/game.fx.jungle.crate_smoke\";",
        "\t\t\t\tres mesh { string url = \"file:models/samples/jungle_crate.qdc\"; }",
    ]
    lines += slot_lines("coll0", crate_intact, "\t\t\t\t")
    lines += slot_lines("coll1", crate_broken, "\t\t\t\t")
    lines += [
        "\t\t\t}",
        "\t\t\tgame_obj_def terminal",
        "\t\t\t{",
        "\t\t\t\tstring object_fx = \"/game.fx.jungle.terminal_glow\";",
        "\t\t\t\tstring captured_fx = \"/game.fx.jungle.terminal_captured\";",
        "\t\t\t\tstring capturing_fx = \"/game.fx.jungle.terminal_capturing\";",
        "\t\t\t\tstring FX_lamp = \"/game.fx.jungle.terminal_lamp\";",
        "\t\t\t\tres mesh { string url = \"file:models/samples/terminal.qdc\"; }",
    ]
    lines += slot_lines("coll0", terminal, "\t\t\t\t")
    lines += slot_lines("coll2", terminal_dormant, "\t\t\t\t")
    lines += [
        "\t\t\t}",
        "\t\t\t// A contact pickup that bursts twice, then is gone.",
        "\t\t\tgame_item_def spore_pod",
        "\t\t\t{",
        "\t\t\t\tint intersection_max = 2;",
        "\t\t\t\tstring intersection_fx = \"/game.fx.jungle.spore_burst\";",
        "\t\t\t\tres mesh { string url = \"file:models/samples/spore_pod.qdc\"; }",
        "\t\t\t}",
        "\t\t\tgame_objdoor_def gate",
        "\t\t\t{",
        "\t\t\t\treal timed = 1.0;",
        "\t\t\t\tvec3 ext = 4 1 1;",
        "\t\t\t\tstring open_fx = \"/game.fx.jungle.gate_open\";",
        "\t\t\t\tstring close_fx = \"/game.fx.jungle.gate_close\";",
        "\t\t\t\tres mesh { string url = \"file:models/samples/door.qdc\"; }",
    ]
    lines += slot_lines("coll0", door_shut, "\t\t\t\t")
    lines += slot_lines("coll1", door_open, "\t\t\t\t")
    lines += ["\t\t\t}", "\t\t}", "\t}", "}", ""]
    return "\n".join(lines)


def main(argv) -> int:
    if len(argv) == 3 and argv[1] == "--objects":
        with open(argv[2], "w", newline="\n") as fh:
            fh.write(objects_text())
        return 0
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    blob = tile_blob(CHUNKS, cell_record)
    with open(argv[1], "w", newline="\n") as fh:
        fh.write(stage_text(blob))
    if len(argv) == 3:
        with open(argv[2], "wb") as fh:
            fh.write(blob)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
