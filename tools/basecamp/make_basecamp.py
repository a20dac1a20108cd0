#!/usr/bin/env python3
"""Writes the base camp's stage: the level /game.mission with its environment
(the music playlist, the scene whose placements spawn the camp's objects),
its sounds, its placed locators, its patrol path and its tile map, and the
camp's object definitions /game.object.basecamp.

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
LOCATORS = [
    ("crate_3", CRATE, (4.5, -10.5), 90, []),
    ("crate_noauto", CRATE, (-4.5, -10.5), 0, ["bool noauto = true;"]),
    ("startpoint", "", (0.5, 0.5), 0, []),
    ("bordernull_0", "", (LOW, LOW), 0, []),
    ("bordernull_1", "", (HIGH + 1, HIGH + 1), 0, []),
]

# The guard's round: node cells (x, z), each looking at the next.
PATROL = [(-10, -10), (10, -10), (10, 10), (-10, 10)]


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


def stage_text() -> str:
    blob = tile_blob(CHUNKS, cell_record)
    lines = [
        "// The base camp's stage, written by tools/basecamp/make_basecamp.py: the",
        "// application enters BASECAMP once it is loaded; its environment names the",
        "// music playlist the camp plays and the level's scene, whose placements",
        "// spawn the camp's objects from the search path (the first entry names",
        "// nothing yet; hidden placements stay empty), and its sounds load with the",
        "// stage. Its locators, patrol path and tile map are the level's own.",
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
        "\t\t}",
        "\t\tnode sounds",
        "\t\t{",
        "\t\t\tsample bell { string url = \"file:sounds/test_tone.wav\"; real volume = 1; }",
        "\t\t\t// The gate's clank, heard within 40 units of where it sounds.",
        "\t\t\tsample clank { string url = \"file:sounds/shot.wav\"; real volume = 1; real range = 40; }",
        "\t\t\tsample hum { string url = \"file:sounds/amb_loop.qsn\"; real volume = 0.6; bool loop = true; }",
        "\t\t}",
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
    lines += ["\t\t}", "\t\tnode paths", "\t\t{", "\t\t\tgpath PATROL_guard", "\t\t\t{"]
    for n, (x, z) in enumerate(PATROL):
        nx, nz = PATROL[(n + 1) % len(PATROL)]
        lines.append("\t\t\t\tgpnode pnode_%d { uint a = %d; uint la = %d; }"
                     % (n, cell_key(x + 0.5, z + 0.5), cell_key(nx + 0.5, nz + 0.5)))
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
              "\t\t\tnode crate { string type = \"game_obj\"; }",
              "\t\t}",
              "\t}",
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
