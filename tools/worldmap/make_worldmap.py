#!/usr/bin/env python3
"""Writes the sample campaign's world-map stage: the level /game.mission with
its environment (the world's definition, naming the music the map plays,
holding its one time-of-day entry and its room acoustics),
its tile map (the "tiles" node, version 2, whose "data" blob holds the cells
and their distance field) and its named locators (drop points, the anchors
of the random points of interest, the tutorial's missing-in-action place,
the story's relay mission).

    make_worldmap.py OUTPUT.hxx [TILES.bin]

The content build runs it and packs the result into missions.bar as
"data/exported/Worldmap/worldmap.hxx", the stage that the application
imports when it enters the world map. TILES.bin, when named, receives the
tile map's blob alone: the model tool (tools/models, "makemodels") builds
the map's terrain "models/samples/worldmap.qdc" over it, which the stage's
environment names as its "scene". Python standard library only; the
output depends on nothing but this file and the shared tile writer
(tile_stream.py), so builds are reproducible.

The map: 64 x 64 cells, world x and z from -31 to 32 (chunks 0x7FE..0x801 on
both axes), walled in by a ring of blocks. Three zones side by side along
world x (the indices into "game.tile.zone"): 0 outskirts (x >= 10), 1
ashlands (-10 <= x < 10), 2 crater (x < -10). Biomes: jungle in the
outskirts, swamp in their north (z >= 12) and in the lake, mountain in the
ashlands, corrupted in the crater. Obstacles: a ridge at x = 0..1 from the
southern wall to z = 12 (cross it by its northern end), a lake (floor half a
unit deep: blocks the ground layer only) in the outskirts at x = 18..24,
z = 2..8, and a walled pocket in the crater (x and z = -26..-18) that
nothing reaches.
"""

import math
import os
import struct
import sys

# The shared writer is imported from the checkout: no bytecode cache there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tile_stream import blob_lines, tile_blob  # noqa: E402


LOW, HIGH = -31, 32  # world cells on both axes, inclusive
CHUNKS = range(0x7FE, 0x802)

ZONE_OUTSKIRTS, ZONE_ASHLANDS, ZONE_CRATER = 0, 1, 2
JUNGLE, MOUNTAIN, SWAMP, CORRUPTED, INACCESSIBLE = 20, 30, 40, 50, 60
BLOCK = 512   # 2 units: an obstacle in both layers
LAKE = -128   # half a unit deep: an obstacle of the ground layer only

# Map position -> world: x = (300 - map x) / 48, z = (300 - map y) / 48.
# Each locator is given by its map position, which the console uses.
LOCATORS = [
    ("dp_0", -660, 1260),        # outskirts, jungle: world (20, -20)
    ("dp_1", -660, -564),        # outskirts, swamp: world (20, 18)
    ("dp_2", 1020, 1260),        # crater: world (-15, -20)
    ("poi_outskirts", -420, 300),  # world (15, 0)
    ("poi_ashlands", 588, 300),    # world (-6, 0)
    ("poi_crater", 1212, -180),    # world (-19, 10)
    ("tut_mia", -468, 1068),       # world (16, -16)
    ("loc_relay", -900, 300),      # the story's relay mission: world (25, 0)
]

# The corners the world-map camera's focus keeps within (world x, z), a
# little inside the walls.
CAMERA_LIMITS = [(-28, -28), (29, -28), (29, 29), (-28, 29)]

# Texts lying on the ground: (name, world x, world z, parameters, scale,
# turn about y in degrees). A zone label shows the zone's title and its
# danger; a free label its text key, sized and turned by its locator.
MAP_LABELS = [
    ("label_outskirts", 25, -13, ["string zone = \"outskirts\";"], None, 0),
    ("label_ashlands", -3, -12, ["string zone = \"ashlands\";"], None, 0),
    ("label_lake", 21.5, 5.5, ["string text = \"map_label_lake\";", "bool free_scale = true;",
                               "bool free_rotate = true;"], (0.75, 1, 0.75), 200),
]


def f32(x: float) -> float:
    return struct.unpack("<f", struct.pack("<f", x))[0]


def cell(x: int, z: int):
    """(floor, block, biome, zone) of a world cell of the map."""
    zone = ZONE_OUTSKIRTS if x >= 10 else ZONE_ASHLANDS if x >= -10 else ZONE_CRATER
    biome = (SWAMP if z >= 12 else JUNGLE) if zone == ZONE_OUTSKIRTS else \
        MOUNTAIN if zone == ZONE_ASHLANDS else CORRUPTED
    floor, block = 0, 0
    if x in (LOW, HIGH) or z in (LOW, HIGH):
        block, biome = BLOCK, INACCESSIBLE
    elif x in (0, 1) and z <= 12:
        block, biome = BLOCK, INACCESSIBLE
    elif 18 <= x <= 24 and 2 <= z <= 8:
        floor, biome = LAKE, SWAMP
    elif -26 <= x <= -18 and -26 <= z <= -18 and (x in (-26, -18) or z in (-26, -18)):
        block, biome = BLOCK, INACCESSIBLE
    return floor, block, biome, zone


def is_obstacle(cells, x: int, z: int, layer: int) -> bool:
    """The engine's rule; a cell off the map reads as flat open ground."""
    floor, block = cells.get((x, z), (0, 0, 0, 0))[:2]
    top = (floor + block) / 256.0
    return top > 1.4 if layer == 1 else abs(top) > 0.2


def square_distance(px: float, pz: float, x: int, z: int) -> float:
    dx = max(x - px, 0.0, px - (x + 1))
    dz = max(z - pz, 0.0, pz - (z + 1))
    return math.sqrt(dx * dx + dz * dz)


# The four samples of a cell (offsets from its low corner) and the cells that
# touch each: a sample lies inside an obstacle when all of them are blocked.
SAMPLES = [(0.0, 0.0), (0.5, 0.0), (0.5, 0.5), (0.0, 0.5)]
TOUCHING = [[(0, 0), (-1, 0), (0, -1), (-1, -1)], [(0, 0), (0, -1)], [(0, 0)], [(0, 0), (-1, 0)]]


def distance_field(cells, layer: int):
    """(x, z) -> four samples: outside obstacles the distance to the nearest
    blocked cell's square, at most 8; inside minus the distance to the
    nearest free cell, at least -2. Brute force from each blocked cell over
    the cells within reach, so the result is independent of the engine's
    sorted offset table."""
    blocked = [(x, z) for (x, z) in cells if is_obstacle(cells, x, z, layer)]
    inside = {}
    for (x, z) in cells:
        inside[(x, z)] = [all(is_obstacle(cells, x + dx, z + dz, layer) for dx, dz in TOUCHING[k])
                          for k in range(4)]
    field = {key: [8.0 if not inside[key][k] else -2.0 for k in range(4)] for key in cells}
    for (bx, bz) in blocked:
        for x in range(bx - 9, bx + 10):
            for z in range(bz - 9, bz + 10):
                values = field.get((x, z))
                if values is None:
                    continue
                for k, (ox, oz) in enumerate(SAMPLES):
                    if not inside[(x, z)][k]:
                        values[k] = min(values[k], square_distance(x + ox, z + oz, bx, bz))
    for (x, z), flags in inside.items():
        for k, (ox, oz) in enumerate(SAMPLES):
            if not flags[k]:
                continue
            best = -2.0
            for fx in range(x - 3, x + 4):
                for fz in range(z - 3, z + 4):
                    if not is_obstacle(cells, fx, fz, layer):
                        best = max(best, -square_distance(x + ox, z + oz, fx, fz))
            field[(x, z)][k] = best
    return field


def encode(v: float) -> int:
    b = f32(f32(f32(v) + 2.0) * 25.5)
    if not b > 0.0:
        return 0
    return 255 if b >= 255.0 else int(b)


def stage_blob() -> bytes:
    cells = {(x, z): cell(x, z) for x in range(LOW, HIGH + 1) for z in range(LOW, HIGH + 1)}
    fields = [distance_field(cells, 0), distance_field(cells, 1)]

    def record(x: int, z: int):
        floor, block, biome, zone = cells[(x, z)]
        distance = bytes(encode(v) for layer in fields for v in layer[(x, z)])
        return floor, block, 0, 0, bytes([biome, 0, 0, 0]), zone << 20, distance

    return tile_blob(CHUNKS, record)


def world_of(map_x: int, map_y: int):
    return (300 - map_x) / 48.0, (300 - map_y) / 48.0


def number(v: float) -> str:
    return ("%g" % v) if v != int(v) else str(int(v))


def yaw_rows(degrees: float) -> str:
    """The rotation rows (right, up, forward) of a turn about y."""
    a = math.radians(degrees)
    c, s = round(math.cos(a), 6), round(math.sin(a), 6)
    return " ".join(number(v) for v in (c, 0, -s, 0, 1, 0, s, 0, c))


def gloc_lines(name: str, x: float, z: float, body, indent: str = "\t\t\t"):
    lines = [indent + "gloc " + name, indent + "{", indent + "\tstring def = \"\";"]
    lines += [indent + "\t" + line for line in body]
    lines += [indent + "\tvec3 pos = %s 0 %s;" % (number(x), number(z)), indent + "}"]
    return lines


def stage_text(blob: bytes) -> str:
    lines = [
        "// The sample campaign's world map, written by tools/worldmap/make_worldmap.py.",
        "node game",
        "{",
        "\tnode mission",
        "\t{",
        "\t\tstring game_state = \"WORLDMAP\";",
        "\t\t// The world's definition: its terrain, the music the map plays, its",
        "\t\t// one unchanging time of day and the room acoustics.",
        "\t\tnode environment",
        "\t\t{",
        "\t\t\tstring playlist = \"/music.pl_homebase\";",
        "\t\t\t// The terrain the model tool builds over this map's tiles.",
        "\t\t\tres scene { string url = \"file:models/samples/worldmap.qdc\"; }",
        "\t\t\tnode timeofday",
        "\t\t\t{",
        "\t\t\t\t// A high sun whose light and shade add up to about one on open",
        "\t\t\t\t// ground, so the painted land shows its own colours at noon.",
        "\t\t\t\tnode ground_floor",
        "\t\t\t\t{",
        "\t\t\t\t\ttime_of_day noon",
        "\t\t\t\t\t{",
        "\t\t\t\t\t\treal n = 35; real a = 60; real sb = 1;",
        "\t\t\t\t\t\targb l = 1 0.8 0.78 0.72; argb s = 1 0.36 0.38 0.44;",
        "\t\t\t\t\t}",
        "\t\t\t\t}",
        "\t\t\t}",
        "\t\t\tstring default_audio_preset = \"outdoor\";",
        "\t\t}",
        "\t\tnode tiles",
        "\t\t{",
        "\t\t\tuint version = 2",
        "\t\t\tblob data",
        "\t\t\t{",
        "\t\t\t\t+ clear",
    ]
    lines += blob_lines(blob, "\t\t\t\t")
    lines += ["\t\t\t}", "\t\t}", "\t\tnode locators", "\t\t{"]
    for name, map_x, map_y in LOCATORS:
        x, z = world_of(map_x, map_y)
        lines.append("\t\t\tnode %s { vec3 pos = %s 0 %s }" % (name, number(x), number(z)))
    for i, (x, z) in enumerate(CAMERA_LIMITS):
        lines += gloc_lines("camera_limit_%d" % i, x, z, ["string nulltype = \"camera_limit\";"])
    for name, x, z, params, scale, yaw in MAP_LABELS:
        body = ["string nulltype = \"map_label\";"] + params
        if yaw:
            body.append("matrix33 rot = %s;" % yaw_rows(yaw))
        if scale:
            body.append("vec3 scale = %s;" % " ".join(number(v) for v in scale))
        lines += gloc_lines(name, x, z, body)
    lines += ["\t\t}", "\t}", "}", ""]
    return "\n".join(lines)


def main(argv) -> int:
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    blob = stage_blob()
    with open(argv[1], "w", newline="\n") as fh:
        fh.write(stage_text(blob))
    if len(argv) == 3:
        with open(argv[2], "wb") as fh:
            fh.write(blob)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
