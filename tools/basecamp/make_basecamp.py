#!/usr/bin/env python3
"""Writes the base camp's stage: the level /game.mission with its environment
(the music playlist, the scene whose placements spawn the camp's objects,
the time of day of the ground floor with a storm's lightning, the foliage
wind, the ground's colour gradient, the splat scale, the wind and backdrop
keys, the clear colour and the room acoustics; the sky is the scene's own,
lit by the hour, so the stage names no backdrop), its
sounds, its signals, its flow script and faction relations, its edit
settings, its placed locators (a crate, one spawned on request only, a
start point and two border nulls, the guard, a unit shown as a character,
the stations' objects per upgrade level and their marker handles, the fog
bank over the pond), its decor (rocks and trees), its two
patrol paths and its tile map; the
camp's object definitions /game.object.basecamp (with the pond's fog
bank), the decor definitions /game.decor; and the editor's tile
brush /edit.brush.

    make_basecamp.py OUTPUT.hxx

The stage lives in the repository as
data/bar/missions/data/exported/Basecamp/basecamp.hxx; rerun this writer
after changing it (python3 tools/basecamp/make_basecamp.py
data/bar/missions/data/exported/Basecamp/basecamp.hxx). Python standard
library only; the output depends on this file and the shared tile writer
tools/worldmap/tile_stream.py.

The tile map ("tiles", version 2, blob version 512) is the yard of the
model tool's base camp (tools/models/Basecamp.cpp): 48 x 48 cells, world x
and z from -24 to 23, flat at 0 but for the ramp that rises 3 units along x
over x = 6..14, z = -4..4. On it: a raised block 2 high (x, z = -16..-14), a
tall wall 3 high on the +x edges of x = -20, z = 8..12, a low wall half a
unit high on the +z edges of z = 16, x = -8..-4, a pond (floor half a unit
down, water a quarter deep) at x = 16..19, z = 14..17, a barrier cell at
(0, -20) and an indoor hut (x = -6..-3, z = -16..-13) walled on its +x side.
"""

import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "worldmap"))
from tile_stream import CELL_BIAS, blob_lines, tile_blob  # noqa: E402

LOW, HIGH = -24, 23  # world cells of the yard on both axes, inclusive
# Chunks covering the yard: biased cell >> 4.
CHUNKS = range((LOW + CELL_BIAS) >> 4, ((HIGH + CELL_BIAS) >> 4) + 1)

FLAG_INDOOR = 0x1
FLAG_BARRIER = 0x8
FLAG_TALL_WALL_X = 0x400
WATER = 4
STONE = 3
WOOD = 1

CRATE = "/game.object.basecamp.crate"

# name, definition, position (x, z), yaw in degrees, extra parameter lines.
START = "/game.object.basecamp.startpoint"
BORDER = ["string nulltype = \"bordernull\";"]
LOCATORS = [
    ("crate_3", CRATE, (4.5, -10.5), 90, []),
    ("crate_noauto", CRATE, (-4.5, -10.5), 0, ["bool noauto = true;"]),
    ("startpoint", START, (0.5, 0.5), 0, []),
    ("bordernull_0", "", (LOW, LOW), 0, BORDER),
    ("bordernull_1", "", (HIGH + 1, HIGH + 1), 0, BORDER),
]

# The yard's figures: units the level shows as characters (kind, name,
# definition, position (x, z), yaw in degrees). The guard stands by the
# crates, facing the view over the yard.
FIGURES = [
    ("scenario_npc", "Guard", "/game.actor.guard", (6.5, -16.5), 200),
]

# The yard's decor ("gdecor" under the level's "decors"): trees along the
# north and west edges and rocks about the yard, clear of the buildings,
# the road and the ramp (name, definition, position (x, z), yaw in
# degrees, uniform scale).
DECOR_ROCK = "/game.decor.default"
DECOR_TREE = "/game.decor.tree"
DECORS = [
    ("tree_1", DECOR_TREE, (-21, 20.5), 0, 1.0),
    ("tree_2", DECOR_TREE, (-16.5, 21.5), 30, 1.2),
    ("tree_3", DECOR_TREE, (-9, 21), 60, 0.9),
    ("tree_4", DECOR_TREE, (7, 21.5), 15, 1.1),
    ("tree_5", DECOR_TREE, (-22, 7), 45, 1.0),
    ("tree_6", DECOR_TREE, (-21.5, -7), 10, 1.3),
    ("rock_1", DECOR_ROCK, (-7.5, 5.5), 20, 1.0),
    ("rock_2", DECOR_ROCK, (9, 14.5), 70, 1.4),
    ("rock_3", DECOR_ROCK, (14.5, 15), 0, 0.8),
    ("rock_4", DECOR_ROCK, (21.5, 12.5), 35, 1.1),
    ("rock_5", DECOR_ROCK, (-19, -20), 50, 1.2),
    ("rock_6", DECOR_ROCK, (2.5, -20.5), 80, 0.9),
]

# The fog bank over the pond (cells x = 16..19, z = 14..17): its model
# (fog_bank.qdc, a flattened ball, so the bank thins to nothing at its rim
# and needs no density of its own there) stands about the locator, which
# carries the fog's keys.
POND_FOG = "/game.object.basecamp.pond_fog"
POND_FOG_LOCATOR = ("pond_fog", POND_FOG, (18, 0.5, 16),
                    ["real minDensity = 0;", "real maxDensity = 0.7;", "real far = 5;",
                     "argb fogTint = 1 0.82 0.88 0.92;"])

TIME_OF_DAY_ROOT = "/game.mission.environment.timeofday"

# The yard's lights at dusk: the lamp post's pool (switched by signal 3),
# the gate's spot with its flare and the camp fire's flicker.
LIGHTS = [
    ("lamp_post", ["vec3 pos = 4.5 1 4.5;", "real radius = 4;", "int channel = 3;",
                   "argb color = 1 1 0.85 0.6;"]),
    ("lamp_gate", ["vec3 pos = 0.5 2 -8.5;", "real radius = 6;", "bool spot = true;", "vec3 spotdir = 0 -0.4 1;",
                   "real flare = 1;", "argb color = 1 0.8 0.9 1;", "int channel = 256;"]),
    ("campfire", ["vec3 pos = -4.5 0.3 6.5;", "bool usedef = true;", "string def = \"/game.lights.flicker\";",
                  "int channel = 256;"]),
]

# The yard's placed effects (copies of /game.fx.campfire's template, its
# light left to the level's own): the camp fire, burning from the start, and
# the gate's signal fire, lit by the gate's signal 7.
CAMPFIRE_KEYS = ["string def = \"/game.fx.campfire\";", "string emit = \"/particles.emitters.fire\";",
                 "string emit2 = \"/particles.emitters.smoke\";", "real emit2_Y = 0.4;",
                 "string sound = \"/game.mission.sounds.fire_loop\";"]
EFFECTS = [
    ("campfire", ["vec3 pos = -4.5 0 6.5;"] + CAMPFIRE_KEYS),
    ("gate_fire", ["vec3 pos = 2.5 0 -8.5;", "int channel = 7;"] + CAMPFIRE_KEYS),
    # The headquarter's radio fire, one of its station's objects: it burns
    # at the upgrade levels whose radio stands (2 and 3). Paused here, so
    # only the station lights it.
    ("hq_23_radio_fire", ["vec3 pos = -10.5 0 2.5;", "bool pause = true;"] + CAMPFIRE_KEYS),
]

# The stations' objects: crates and huts whose names carry the upgrade
# levels that show them ("bk_23_hut" stands at levels 2 and 3), so one
# pattern per level of a station's definition ("/game.ui.basecamp_stations")
# picks them. The level spawns the first level's objects; the others wait
# for the station to spawn them ("noauto"). Each station's marker hangs at
# its handle locators, named apart from its objects' pattern.
# (name, definition, position (x, z), yaw in degrees).
STATION_CRATE = "/game.object.basecamp.station_crate"
STATION_HUT = "/game.object.basecamp.station_hut"
STATION_OBJECTS = [
    ("hq_123_tent", STATION_HUT, (-12.5, 0.5), 0),
    ("hq_1_crate", STATION_CRATE, (-10.5, -1.5), 15),
    ("hq_23_radio", STATION_CRATE, (-10.5, 2.5), 0),
    ("hq_3_mast", STATION_HUT, (-14.5, 3.5), 90),
    ("bk_123_hut", STATION_HUT, (16.5, 6.5), 0),
    ("bk_12_crate", STATION_CRATE, (14.5, 4.5), 30),
    ("bk_1_crate", STATION_CRATE, (14.5, 8.5), 0),
    ("bk_23_hut", STATION_HUT, (19.5, 6.5), 0),
    ("bk_3_crate", STATION_CRATE, (19.5, 9.5), 45),
    ("rc_tent", STATION_HUT, (-2.5, 12.5), 180),
    ("rc_crate", STATION_CRATE, (0.5, 12.5), 0),
    # The armory's shed (the model's "armory_shed") stands at every level.
    ("ar_123_shed", STATION_CRATE, (-16.0, -16.0), -90),
    ("hs_tent", STATION_HUT, (-4.0, -14.6), 0),  # the yard's tent with the red cross
    ("tr_crate", STATION_CRATE, (-6.5, -9.5), 0),  # the crates beside it
    ("dp_pad", STATION_CRATE, (4.5, -6.5), 0),  # the landing pad (the model's "landing_pad")
]
# (name, position (x, z)): the points a station's icon and tap lie at.
STATION_HANDLES = [
    ("handle_hq_icon", (-12.5, 2.5)),
    ("handle_hq_tap", (-12.5, 0.5)),
    ("handle_bk_icon", (17.5, 8.5)),
    ("handle_rc_icon", (-1, 14.5)),
    ("handle_dp_icon", (4.5, -6.5)),
    ("handle_dp_tap", (4.5, -6.5)),
    ("handle_ar_icon", (-15.0, -14.0)),  # at the armory shed's door side
    ("handle_hs_icon", (-4.0, -13.0)),
    ("handle_tr_icon", (-6.5, -8.5)),
]

# The camera path's keys, west to east (name, eye, target): the player drags
# the camera sideways along them; the middle key is the yard's "view" camera
# of the model tool's scene, so the camp opens on that view. Each key looks
# from its eye towards its target and sees 60 degrees from 1 to 200 units.
VIEW_EYE, VIEW_TARGET = (16.0, 10.0, -28.0), (-3.0, 0.0, 8.0)
PATH_SIDE = (0.884399, 0.0, 0.466766)  # horizontal, square to the view
CAMERA_PATH = [("campath_%d" % (n + 1),
                tuple(e + side * 7.0 * (n - 2) for e, side in zip(VIEW_EYE, PATH_SIDE)),
                tuple(t + side * 2.8 * (n - 2) for t, side in zip(VIEW_TARGET, PATH_SIDE)))
               for n in range(5)]
# The fixed cameras ("set_base_cam n"): high over the yard, looking down on
# the deployment station's handle (the camp opens from there and glides to
# its path), from the west wall and by the pond (name, eye, target).
FIXED_CAMERAS = [
    ("Camera_1", (6.5, 40.0, -20.5), (6.5, 0.0, -4.5)),
    ("Camera_2", (-30.0, 9.0, 2.0), (2.0, 0.0, 4.0)),
    ("Camera_3", (28.0, 7.0, 26.0), (12.0, 0.0, 10.0)),
]

# The yard's day: (entry, outdoors keys, indoors keys, extra entry lines).
# Each variant lists only the keys that differ from a new entry's.
DAY = [
    ("day",
     ["real d = 90;", "real n = 250;", "real a = 40;", "real sb = 1.6;", "argb l = 1 1 0.95 0.85;",
      "argb s = 1 0.3 0.35 0.45;"],
     ["real d = 90;", "real n = 250;", "real a = 40;", "real sb = 1.2;", "argb l = 1 0.8 0.78 0.72;",
      "argb s = 1 0.35 0.35 0.4;"],
     []),
    # A low sun, weaker and warmer than the day's, over a darker shade: the
    # walls it strikes square on would otherwise keep more of their day's
    # brightness than the flat grass it grazes, and the camp look lit from
    # within at sunset.
    ("dusk",
     ["real d = 60;", "real n = 250;", "real a = 20;", "real sb = 1.2;", "argb l = 1 1 0.6 0.35;",
      "argb s = 1 0.17 0.14 0.27;", "real exp = 1.3;"],
     ["real d = 60;", "real n = 250;", "real a = 20;", "real sb = 0.9;", "argb l = 1 0.75 0.55 0.4;",
      "argb s = 1 0.22 0.18 0.3;"],
     ["string lightning = \"%s.lightning\";" % TIME_OF_DAY_ROOT]),
]

# The yard by moonlight, outside the day's cycle: a cold, low moon over a
# dark blue shade, for the camp's lamps to carry the yard.
NIGHT = ("night",
         ["real d = 60;", "real n = 300;", "real a = 35;", "real sb = 1;", "argb l = 1 0.4 0.5 0.75;",
          "argb s = 1 0.08 0.1 0.18;", "real exp = 1.4;"],
         ["real d = 60;", "real n = 300;", "real a = 35;", "real sb = 0.8;", "argb l = 1 0.45 0.45 0.55;",
          "argb s = 1 0.12 0.12 0.16;"],
         [])

# The storm's flashes: a white and a blue one.
FLASHES = [
    ("flash_white", ["real n = 35;", "real a = 80;", "real sb = 4;", "argb l = 1 1 1 1;", "argb s = 1 0.6 0.6 0.7;"]),
    ("flash_blue", ["real n = 200;", "real a = 70;", "real sb = 3;", "argb l = 1 0.7 0.8 1;",
                    "argb s = 1 0.4 0.45 0.6;"]),
]

# The guard's round: node cells (x, z), each looking at the next.
PATROL = [(-10, -10), (10, -10), (10, 10), (-10, 10)]
# The sentry's round between the headquarter and the recruitment tents,
# slower along its long side ("speed_mod" per node, 1 when missing).
PATROL_SENTRY = [((-8, -6), None), ((-2, -6), None), ((-2, 8), 0.5), ((-8, 8), None)]


def ramp_height(x: int) -> int:
    """The ramp's height at the cell's centre, in 1/256 units."""
    return int(round(3.0 * (x + 0.5 - 6.0) / 8.0 * 256.0))


def cell(x: int, z: int):
    """(floor, block, +z wall, +x wall, surfaces, flags) of a world cell."""
    floor, block, wall_z, wall_x, flags = 0, 0, 0, 0, 0
    surfaces = [0, 0, 0, 0]
    if not (LOW <= x <= HIGH and LOW <= z <= HIGH):
        return floor, block, wall_z, wall_x, bytes(surfaces), flags
    if 6 <= x <= 13 and -4 <= z <= 3:
        floor = ramp_height(x)
        surfaces[0] = WOOD
    if -16 <= x <= -14 and -16 <= z <= -14:
        block, surfaces[1] = 512, STONE
    if x == -20 and 8 <= z <= 12:
        wall_x, surfaces[3], flags = 768, STONE, flags | FLAG_TALL_WALL_X
    if z == 16 and -8 <= x <= -4:
        wall_z, surfaces[2] = 128, WOOD
    if 16 <= x <= 19 and 14 <= z <= 17:
        floor, block, surfaces[1] = -128, 64, WATER
    if (x, z) == (0, -20):
        flags |= FLAG_BARRIER
    if -6 <= x <= -3 and -16 <= z <= -13:
        flags |= FLAG_INDOOR
        if x == -3:
            wall_x, surfaces[3] = 512, WOOD
    return floor, block, wall_z, wall_x, bytes(surfaces), flags


def cell_record(x: int, z: int):
    floor, block, wall_z, wall_x, surfaces, flags = cell(x, z)
    return floor, block, wall_z, wall_x, surfaces, flags, b"\xff" * 8


def cell_key(x: float, z: float) -> int:
    return ((math.floor(x) + CELL_BIAS) & 0xFFFF) | (((math.floor(z) + CELL_BIAS) & 0xFFFF) << 16)


def number(v: float) -> str:
    v = 0.0 if abs(v) < 5e-7 else v
    return ("%.6f" % v).rstrip("0").rstrip(".")


def yaw_rows(yaw: float) -> str:
    """The rotation rows (right, up, forward) of a turn about y, as the
    locator stores them: (cos, 0, sin), (0, 1, 0), (-sin, 0, cos)."""
    r = math.radians(yaw)
    c, s = math.cos(r), math.sin(r)
    return " ".join(number(v) for v in (c, 0, s, 0, 1, 0, -s, 0, c))


def look_rows(eye, target) -> str:
    """The rotation rows (right, up, forward) of a locator at eye whose
    forward row points at target, the world's up kept upright."""
    f = [t - e for t, e in zip(target, eye)]
    length = math.sqrt(sum(v * v for v in f))
    f = [v / length for v in f]
    r = [f[2], 0.0, -f[0]]  # up x forward
    length = math.sqrt(sum(v * v for v in r))
    r = [v / length for v in r]
    u = [f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]]
    return " ".join(number(v) for v in r + u + f)


def camera_locator_lines(indent: str) -> list:
    """The camera path's keys and the fixed cameras: places only, each with
    its view's angle and depth range; the fixed ones marked "is_camera"."""
    lines = []
    for name, eye, target in CAMERA_PATH:
        lines += block(indent, "gloc " + name, ["string def = \"\";", "matrix33 rot = %s;" % look_rows(eye, target),
                                                "vec3 pos = %s;" % " ".join(number(v) for v in eye),
                                                "real fov = 60;", "real near = 1;", "real far = 200;"])
    for name, eye, target in FIXED_CAMERAS:
        lines += block(indent, "gloc " + name, ["string def = \"\";", "matrix33 rot = %s;" % look_rows(eye, target),
                                                "vec3 pos = %s;" % " ".join(number(v) for v in eye),
                                                "bool is_camera = true;", "real fov = 55;", "real near = 1;",
                                                "real far = 200;"])
    return lines


def block(indent: str, head: str, body) -> list:
    """A node on one line when it is short, else opened over several."""
    one = "%s%s { %s }" % (indent, head, " ".join(body)) if body else "%s%s {}" % (indent, head)
    if len(one) <= 110:
        return [one]
    return ["%s%s" % (indent, head), indent + "{"] + [indent + "\t" + line for line in body] + [indent + "}"]


def environment_lines(indent: str) -> list:
    """The level's look: its time of day with the storm's lightning, wind,
    ground gradient and splat scale, the backdrop keys and the room
    acoustics. No backdrop model: one is drawn in the neutral light of no
    hour, and the scene's own sky would hide it anyway."""
    lines = [indent + "node timeofday", indent + "{",
             indent + "\tbool loop = true;",
             indent + "\treal shadow_min = -20;",
             indent + "\treal shadow_max = 40;",
             indent + "\tnode ground_floor",
             indent + "\t{"]
    inner = indent + "\t\t"
    for name, outdoors, indoors, extra in DAY:
        lines += [inner + "node " + name, inner + "{"]
        lines += [inner + "\t" + line for line in extra]
        lines += block(inner + "\t", "time_of_day outdoors", outdoors)
        lines += block(inner + "\t", "time_of_day indoors", indoors)
        lines += [inner + "}"]
    lines += [indent + "\t}",
              indent + "\tnode lightning",
              indent + "\t{",
              indent + "\t\tstring sound = \"/game.mission.sounds.thunder\";",
              indent + "\t\treal sound_delay = 2;",
              indent + "\t\tvec2 time = 5 15;"]
    for name, keys in FLASHES:
        lines += block(indent + "\t\t", "time_of_day " + name, keys)
    lines += [indent + "\t}", indent + "}"]
    # Dusk alone, still, for the lights to show, the day alone, still, for a
    # sun that casts the same shadows every frame, and the night ("set_timeofday"
    # takes any of them).
    for still in ("dusk", "day", "night"):
        lines += [indent + "node timeofday_" + still, indent + "{", indent + "\tnode ground_floor", indent + "\t{"]
        for name, outdoors, indoors, extra in DAY + [NIGHT]:
            if name == still:
                lines += [inner + "node " + name, inner + "{"]
                lines += block(inner + "\t", "time_of_day outdoors", outdoors)
                lines += block(inner + "\t", "time_of_day indoors", indoors)
                lines += [inner + "}"]
        lines += [indent + "\t}", indent + "}"]
    lines += block(indent, "db_foliage foliage",
                   ["vec3 d = 1 0 0.5;", "real t = 0.1;", "real g = 1;", "real gmin = 0.05;", "real gmax = 0.3;"])
    lines += block(indent, "db_verticalgradient verticalgradient",
                   ["real sy = -2;", "real ey = 6;", "argb cstart = 1 0.55 0.5 0.45;", "argb cend = 1 1 1 1;"])
    lines += block(indent, "db_splatmapparams splatmapparams", ["real wuv = 0.25;"])
    lines += [
        indent + "// No cell of the yard lies low enough for the wind to take it.",
        indent + "real wind_threshold_y = -1000;",
        indent + "vec3 wind = 0.3 0 0.1;",
        indent + "bool wind_deadly = false;",
        indent + "vec3 backdrop_offset = 0 -2 0;",
        indent + "bool backdrop_scrollz = false;",
        indent + "real backdrop_scrollz_speed = 0;",
        indent + "real backdrop_scrollz_halfsize = 0;",
        indent + "argb clearcolor = 1 0.45 0.55 0.65;",
        indent + "string default_audio_preset = \"outdoor\";",
    ]
    return lines


def flow_example_lines(indent: str) -> list:
    """Blocks that start only by name ("signal mission <block>"): a tint
    that turns from red to blue after a wait and a condition, a counter
    with a cycle of three and a condition chain, and a wait for signal 9."""
    body = [
        "node flow_demo",
        "{",
        "\tf_cmd red { string cmd = \"ui_screen 0.6 1 0 0 0\"; }",
        "\tf_wait pause { real dur = 1.0; }",
        "\tf_set demo { string a = \"my_demo\"; string b = \"3\"; }",
        "\tf_if reached { string a = \"my_demo\"; string op = \">=\"; string b = \"3\";"
        " f_cmd blue { string cmd = \"ui_screen 0.6 0 0 1 0\"; } }",
        "\tf_else otherwise { f_cmd green { string cmd = \"ui_screen 0.6 0 1 0 0\"; } }",
        "}",
        "node flow_count",
        "{",
        "\tf_cycle",
        "\t{",
        "\t\tnode a { f_cmd say { string cmd = \"echo \\\"cycle a\\\"\"; } }",
        "\t\tnode b { f_cmd say { string cmd = \"echo \\\"cycle b\\\"\"; } }",
        "\t\tnode c { f_cmd say { string cmd = \"echo \\\"cycle c\\\"\"; } }",
        "\t}",
        "\tf_set visit { string a = \"my_visits\"; string b = \"my_visits\"; string c = \"1\"; }",
        "\tf_if third { string a = \"my_visits\"; string op = \"=\"; string b = \"3\";"
        " f_cmd say { string cmd = \"echo \\\"third visit\\\"\"; } }",
        "\tf_else_if later { string a = \"my_visits\"; string op = \">\"; string b = \"3\";"
        " f_cmd say { string cmd = \"echo \\\"later visit\\\"\"; } }",
        "\tf_else early { f_cmd say { string cmd = \"echo \\\"early visit\\\"\"; } }",
        "}",
        "node flow_sync",
        "{",
        "\tf_cmd before { string cmd = \"echo waiting\"; }",
        "\tf_sync_cmd seen { string cmd = \"mission.signal.9.on\"; }",
        "\tf_cmd after { string cmd = \"echo \\\"signal 9 seen\\\"\"; }",
        "}",
    ]
    return [indent + line for line in body]


def script_lines(indent: str) -> list:
    """The level's signals, its flow script's blocks and the factions'
    relations: the player and the mutants are each other's enemies."""
    return [
        indent + "node signals",
        indent + "{",
        indent + "\tnode gate { int index = 7; real value = 0; }",
        indent + "\tnode lamps { int index = 12; real value = 1; }",
        indent + "\tnode lamp_post { int index = 3; real value = 1; }",
        indent + "}",
        indent + "node script",
        indent + "{",
        indent + "\tnode mission",
        indent + "\t{",
        indent + "\t\tnode OnStart {}",
        indent + "\t\tnode OnSignal_007_On {}",
    ] + flow_example_lines(indent + "\t\t") + [
        indent + "\t}",
        indent + "\tnode faction",
        indent + "\t{",
        indent + "\t\tnode Player { node Player {} node Mutant { bool aggro = true; } }",
        indent + "\t\tnode Mutant { node Player { bool aggro = true; } node Mutant {} }",
        indent + "\t}",
        indent + "}",
    ]


def station_locator_lines(indent: str) -> list:
    """The stations' objects, those above the first level left for their
    station to spawn, then the stations' handles (places only)."""
    lines = []
    for name, definition, (x, z), yaw in STATION_OBJECTS:
        levels = name.split("_")[1]
        body = ["string def = \"%s\";" % definition, "matrix33 rot = %s;" % yaw_rows(yaw),
                "vec3 pos = %s 0 %s;" % (number(x), number(z))]
        if levels.isdigit() and "1" not in levels:
            body.append("bool noauto = true;")
        lines += block(indent, "gloc " + name, body)
    for name, (x, z) in STATION_HANDLES:
        lines += block(indent, "gloc " + name, ["string def = \"\";", "vec3 pos = %s 0 %s;" % (number(x), number(z))])
    return lines


def stage_text() -> str:
    blob = tile_blob(CHUNKS, cell_record)
    lines = [
        "// The base camp's stage, written by tools/basecamp/make_basecamp.py: the",
        "// application enters BASECAMP once it is loaded; its environment names the",
        "// music playlist the camp plays and the level's scene, whose placements",
        "// spawn the camp's objects from the search path (the first entry names",
        "// nothing yet; hidden placements stay empty), and its sounds load with the",
        "// stage. Its environment also holds the level's look (its sky is the scene's);",
        "// its signals, script, locators, patrol path and tile map are the",
        "// level's own. The editor's tile brush follows the stage.",
        "node game",
        "{",
        "\tnode mission",
        "\t{",
        "\t\tstring game_state = \"BASECAMP\";",
        "\t\tnode environment",
        "\t\t{",
        "\t\t\tstring playlist = \"/music.pl_basecamp\";",
        "\t\t\tres scene",
        "\t\t\t{",
        "\t\t\t\tstring url = \"file:models/samples/basecamp.qdc\";",
        "\t\t\t}",
        "\t\t\tbool dont_spawn_hidden = true;",
        "\t\t\tnode spawn_searchpath",
        "\t\t\t{",
        "\t\t\t\tnode level { string url = \"/game.mission.objects\"; }",
        "\t\t\t\tnode camp { string url = \"/game.object.basecamp\"; }",
        "\t\t\t}",
    ]
    lines += environment_lines("\t\t\t")
    lines += [
        "\t\t}",
        "\t\tnode sounds",
        "\t\t{",
        "\t\t\tsample bell { string url = \"file:sounds/test_tone.wav\"; real volume = 1; }",
        "\t\t\t// The gate's clank, heard within 40 units of where it sounds.",
        "\t\t\tsample clank { string url = \"file:sounds/shot.wav\"; real volume = 1; real range = 40; }",
        "\t\t\tsample hum { string url = \"file:sounds/amb_loop.qsn\"; real volume = 0.6; bool loop = true; }",
        "\t\t\t// The storm's thunder, heard across the yard.",
        "\t\t\tsample thunder { string url = \"file:sounds/shot.wav\"; real volume = 0.8; real range = 200; }",
        "\t\t\t// The yard's fires' roar, heard within 30 units (the gate's fire from",
        "\t\t\t// the first camera, 26 units off): the stage's own, so that it loads",
        "\t\t\t// with the stage (a run without the start-up's sounds hears it too).",
        "\t\t\tsample fire_loop { string url = \"file:sounds/fire_loop.wav\"; real volume = 0.6; real range = 30; bool loop = true; string output = \"world\"; }",
        "\t\t}",
    ]
    lines += script_lines("\t\t")
    lines += [
        "\t\tnode edit_settings {}",
        "\t\tnode locators",
        "\t\t{",
    ]
    for name, definition, (x, z), yaw, extra in LOCATORS:
        lines.append("\t\t\tgloc %s" % name)
        lines.append("\t\t\t{")
        lines.append("\t\t\t\tstring def = \"%s\";" % definition)
        lines.append("\t\t\t\tmatrix33 rot = %s;" % yaw_rows(yaw))
        lines.append("\t\t\t\tvec3 pos = %s 0 %s;" % (number(x), number(z)))
        for line in extra:
            lines.append("\t\t\t\t" + line)
        lines.append("\t\t\t}")
    for kind, name, definition, (x, z), yaw in FIGURES:
        lines.append("\t\t\t%s %s" % (kind, name))
        lines.append("\t\t\t{")
        lines.append("\t\t\t\tstring def = \"%s\";" % definition)
        lines.append("\t\t\t\tmatrix33 rot = %s;" % yaw_rows(yaw))
        lines.append("\t\t\t\tvec3 pos = %s 0 %s;" % (number(x), number(z)))
        lines.append("\t\t\t}")
    lines += station_locator_lines("\t\t\t")
    lines += camera_locator_lines("\t\t\t")
    name, definition, (x, y, z), keys = POND_FOG_LOCATOR
    lines += block("\t\t\t", "gloc " + name, ["string def = \"%s\";" % definition,
                   "vec3 pos = %s %s %s;" % (number(x), number(y), number(z))] + keys)
    lines += ["\t\t}", "\t\tnode decors", "\t\t{"]
    for name, definition, (x, z), yaw, scale in DECORS:
        lines += block("\t\t\t", "gdecor " + name, ["string def = \"%s\";" % definition,
                       "vec3 pos = %s 0 %s;" % (number(x), number(z)), "vec3 rot = 0 %s 0;" % number(yaw),
                       "vec3 scl = %s %s %s;" % (number(scale), number(scale), number(scale))])
    lines += ["\t\t}", "\t\tnode lights", "\t\t{"]
    for name, keys in LIGHTS:
        lines += block("\t\t\t", "glight " + name, keys)
    lines += ["\t\t}", "\t\tnode effects", "\t\t{"]
    for name, keys in EFFECTS:
        lines += block("\t\t\t", "gFX " + name, keys)
    lines += ["\t\t}", "\t\tnode paths", "\t\t{", "\t\t\tgpath PATROL_guard", "\t\t\t{"]
    for n, (x, z) in enumerate(PATROL):
        nx, nz = PATROL[(n + 1) % len(PATROL)]
        lines.append("\t\t\t\tgpnode pnode_%d { uint a = %d; uint la = %d; }"
                     % (n, cell_key(x + 0.5, z + 0.5), cell_key(nx + 0.5, nz + 0.5)))
    lines += ["\t\t\t}", "\t\t\tgpath PATROL_sentry", "\t\t\t{"]
    for n, ((x, z), speed) in enumerate(PATROL_SENTRY):
        nx, nz = PATROL_SENTRY[(n + 1) % len(PATROL_SENTRY)][0]
        extra = " real speed_mod = %s;" % number(speed) if speed is not None else ""
        lines.append("\t\t\t\tgpnode pnode_%d { uint a = %d; uint la = %d;%s }"
                     % (n, cell_key(x + 0.5, z + 0.5), cell_key(nx + 0.5, nz + 0.5), extra))
    lines += ["\t\t\t}", "\t\t}",
              "\t\tnode tiles",
              "\t\t{",
              "\t\t\tuint version = 2",
              "\t\t\tblob data",
              "\t\t\t{",
              "\t\t\t\t+ clear"]
    lines += blob_lines(blob, "\t\t\t\t")
    lines += ["\t\t\t}", "\t\t}",
              "\t}",
              "\tnode object",
              "\t{",
              "\t\tnode basecamp",
              "\t\t{",
              "\t\t\tgame_obj_def crate { string type = \"game_obj\"; }",
              "\t\t\t// The stations' objects (STATION_OBJECTS). An object whose",
              "\t\t\t// definition links an effect takes its station's looping one:",
              "\t\t\t// idle while the station is empty, busy while it holds someone.",
              "\t\t\tgame_obj_def station_crate { string type = \"game_obj\"; }",
              "\t\t\tgame_obj_def station_hut",
              "\t\t\t{",
              "\t\t\t\tstring type = \"game_obj\";",
              "\t\t\t\tstring object_fx = \"/game.object.basecamp.fx_station_idle\";",
              "\t\t\t}",
              "\t\t\t// The stations' looping effects: a wisp of smoke from an idle",
              "\t\t\t// station's roof, sparks and smoke from a busy one.",
              "\t\t\tnode fx_station_idle",
              "\t\t\t{",
              "\t\t\t\tstring type = \"fx\";",
              "\t\t\t\tgFX instance { string emit = \"/particles.emitters.smoke\"; real emit_Y = 1.5; }",
              "\t\t\t}",
              "\t\t\tnode fx_station_busy",
              "\t\t\t{",
              "\t\t\t\tstring type = \"fx\";",
              "\t\t\t\tgFX instance",
              "\t\t\t\t{",
              "\t\t\t\t\tstring emit = \"/particles.emitters.smoke\";",
              "\t\t\t\t\treal emit_Y = 1.5;",
              "\t\t\t\t\tstring emit2 = \"/particles.emitters.spark\";",
              "\t\t\t\t\treal emit2_Y = 1;",
              "\t\t\t\t}",
              "\t\t\t}",
              "\t\t\t// A place only: the level spawns nothing at it.",
              "\t\t\tnode startpoint { string type = \"StartPoint\"; }",
              "\t\t\t// The fog bank over the pond (POND_FOG_LOCATOR).",
              "\t\t\tgame_objfog_def pond_fog",
              "\t\t\t{",
              "\t\t\t\tstring type = \"game_objfog\";",
              "\t\t\t\tres mesh { string url = \"file:models/samples/fog_bank.qdc\"; }",
              "\t\t\t}",
              "\t\t}",
              "\t}",
              "\t// The decor the yard's \"gdecor\" instances name (DECORS): a rock,",
              "\t// the instances' default, and a tree; \"mesh\" names the resource.",
              "\tnode decor",
              "\t{",
              "\t\tgame_decor_def default",
              "\t\t{",
              "\t\t\tstring type = \"gdecor\";",
              "\t\t\tstring mesh = \"model\";",
              "\t\t\tres model { string url = \"file:models/samples/rock.qdc\"; }",
              "\t\t}",
              "\t\tgame_decor_def tree",
              "\t\t{",
              "\t\t\tstring type = \"gdecor\";",
              "\t\t\tstring mesh = \"model\";",
              "\t\t\tres model { string url = \"file:models/samples/tree.qdc\"; }",
              "\t\t}",
              "\t}",
              "}",
              "// The tile brush of the in-game editor, kept with the application.",
              "node edit",
              "{",
              "\tnode brush {}",
              "}",
              ""]
    return "\n".join(lines)


def main(argv) -> int:
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    text = stage_text()
    with open(argv[1], "w", newline="\n") as fh:
        fh.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
