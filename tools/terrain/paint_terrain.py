#!/usr/bin/env python3
"""Paints the ground textures of the sample world map and mission level with
pycairo, from the same cell layouts the stage writers put into their tile
maps, so what a player sees lies where the game's logic has it:

    paint_terrain.py OUTPUT_FOLDER

writes into OUTPUT_FOLDER (the content build gives it objects/models/
samples, which objects.bar packs):

- worldmap_ground.png: the world map's 64 x 64 cells (tools/worldmap/
  make_worldmap.py), 16 pixels a cell, row 0 at the map's lowest world z,
  column 0 at its lowest world x: the outskirts' jungle canopy (with a plain
  meadow where their name lies, so it reads), the swamp of
  their north and the lake's shore, the ashlands' bare mountain rock with
  its strata and boulders, the crater's scorched and cracked ground, the
  cliffs of the walls and the ridge.
- jungle_ground.png: the clearing of Scenario_Jungle_A (tools/missions/
  make_mission.py) with a ring of eight cells of jungle floor round it, 64 x
  64 cells at 16 pixels, laid out as the world map's: grass in patches, the
  mud and the deep grass where the tile map has them, the evacuation pad's
  concrete and markings, the flagstones inside the ruin, worn trails
  between the starts and the exit, leaf litter beyond the walls.
- stone_wall.png: 128 x 128 courses of stone blocks with mortar, moss at
  the foot; it tiles across.

Runs under Debian's python3 with pycairo (tools/atlas/paint.py's canvas and
PNG writer); seeded, so every run paints the same bytes.
"""

import math
import os
import random
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "atlas"))
sys.path.insert(0, os.path.join(HERE, "..", "worldmap"))
sys.path.insert(0, os.path.join(HERE, "..", "missions"))
import make_mission  # noqa: E402
import make_worldmap  # noqa: E402
from paint import Canvas, canvas_png  # noqa: E402

CELL_PIXELS = 16
# The clearing's texture reaches this many cells past the clearing's walls.
JUNGLE_RING = 8


def colour(cr, rgb, alpha=1.0):
    cr.set_source_rgba(rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, alpha)


def shade(rgb, k):
    return tuple(max(0, min(255, int(v * k))) for v in rgb)


def blob(cr, rnd, x, y, r, rgb, alpha=1.0):
    """A soft round patch: a radial gradient from the colour to nothing."""
    import cairo
    g = cairo.RadialGradient(x, y, 0, x, y, r)
    g.add_color_stop_rgba(0, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, alpha)
    g.add_color_stop_rgba(1, rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 0)
    cr.set_source(g)
    cr.arc(x, y, r, 0, 2 * math.pi)
    cr.fill()


def lumpy(cr, rnd, x, y, r, points=9, spread=0.3):
    """A closed, irregular round outline about (x, y)."""
    for i in range(points):
        a = 2 * math.pi * i / points
        k = r * (1 + rnd.uniform(-spread, spread))
        px, py = x + math.cos(a) * k, y + math.sin(a) * k
        (cr.move_to if i == 0 else cr.line_to)(px, py)
    cr.close_path()


def crack(cr, rnd, x, y, length, step=4.0):
    """A wandering line from (x, y)."""
    a = rnd.uniform(0, 2 * math.pi)
    cr.move_to(x, y)
    for _ in range(int(length / step)):
        a += rnd.uniform(-0.7, 0.7)
        x, y = x + math.cos(a) * step, y + math.sin(a) * step
        cr.line_to(x, y)


# ---- the world map ---------------------------------------------------------------

MAP_LOW = make_worldmap.LOW
MAP_CELLS = make_worldmap.HIGH - make_worldmap.LOW + 1

# Base colours by biome, and the lake's water.
BIOME_BASE = {
    make_worldmap.JUNGLE: (52, 104, 44),
    make_worldmap.SWAMP: (78, 96, 58),
    make_worldmap.MOUNTAIN: (128, 112, 90),
    make_worldmap.CORRUPTED: (92, 46, 44),
    make_worldmap.INACCESSIBLE: (96, 92, 88),
}
LAKE_WATER = (46, 92, 120)


def map_biome(x, z):
    floor, block, biome, zone = make_worldmap.cell(x, z)
    if floor < 0:
        return "lake"
    return biome


def wander(v, seed):
    """A smooth offset of about a cell that changes along v: enough to break
    the zones' straight lines, little enough that a place near a border
    stands on the land the game counts it in."""
    return 0.7 * math.sin(v * 0.37 + seed) + 0.4 * math.sin(v * 0.81 + 2.3 * seed) + 0.2 * math.sin(v * 1.9 + seed)


def painted_biome(x, z):
    """The biome the painting shows at a world point: the tile map's,
    except that open land meets open land along wandering lines
    about a cell either side of the zones' straight borders, as land does."""
    cx, cz = int(math.floor(x)), int(math.floor(z))
    kind = map_biome(cx, cz)
    if kind in (make_worldmap.INACCESSIBLE, "lake"):
        return kind
    wx, wz = int(math.floor(x + wander(z, 1.0))), int(math.floor(z + wander(x, 4.0)))
    near = map_biome(wx, wz)
    if near in (make_worldmap.INACCESSIBLE, "lake"):
        return kind
    # The outskirts, where the squad lands and first walks, keep their own
    # land up to their border: the others' may not reach into them.
    if make_worldmap.cell(cx, cz)[3] == make_worldmap.ZONE_OUTSKIRTS and \
            make_worldmap.cell(wx, wz)[3] != make_worldmap.ZONE_OUTSKIRTS:
        return kind
    return near


# A meadow round each zone's name, plain enough that the name and its
# shadow read on it: (world x, z) of the label, half sizes along x and z.
LABEL_MEADOWS = [(x, z, 6.0, 4.5) for name, x, z, params, scale, yaw in make_worldmap.MAP_LABELS
                 if any(p.startswith("string zone") for p in params) and x >= 10]
MEADOW = (118, 168, 82)


def in_meadow(x, z, margin=0.0):
    return any(((x - mx) / (hx + margin)) ** 2 + ((z - mz) / (hz + margin)) ** 2 <= 1.0
               for mx, mz, hx, hz in LABEL_MEADOWS)


def paint_worldmap():
    size = MAP_CELLS * CELL_PIXELS
    canvas = Canvas(size, size)
    cr = canvas.cr
    rnd = random.Random(20101)
    cells = [(x, z) for z in range(MAP_LOW, MAP_LOW + MAP_CELLS) for x in range(MAP_LOW, MAP_LOW + MAP_CELLS)]

    def place(x, z, ox=0.5, oz=0.5):
        return (x - MAP_LOW + ox) * CELL_PIXELS, (z - MAP_LOW + oz) * CELL_PIXELS

    def base(kind):
        return LAKE_WATER if kind == "lake" else BIOME_BASE[kind]

    # The ground in quarter cells, then soft patches over the neighbours, so
    # biomes meet along ragged edges instead of the cells' squares.
    quarter = CELL_PIXELS / 4
    for (x, z) in cells:
        for i in range(4):
            for j in range(4):
                colour(cr, base(painted_biome(x + (i + 0.5) / 4, z + (j + 0.5) / 4)))
                px, py = place(x, z, i / 4, j / 4)
                cr.rectangle(px, py, quarter, quarter)
                cr.fill()
    for (x, z) in cells:
        for _ in range(2):
            ox, oz = rnd.uniform(0.1, 0.9), rnd.uniform(0.1, 0.9)
            kind = painted_biome(x + ox, z + oz)
            if kind == make_worldmap.INACCESSIBLE:
                continue
            px, py = place(x, z, ox, oz)
            blob(cr, rnd, px, py, CELL_PIXELS * rnd.uniform(0.7, 1.1), shade(base(kind), rnd.uniform(0.9, 1.1)), 0.8)
    # Broad light and shade, as hills and hollows under a high sun.
    for _ in range(90):
        px, py = rnd.uniform(0, size), rnd.uniform(0, size)
        tone = (255, 250, 220) if rnd.random() < 0.5 else (0, 0, 0)
        blob(cr, rnd, px, py, rnd.uniform(40, 110), tone, 0.10)
    # The ashlands' peaks: rings of strata about each summit, lit from the
    # north-west, shaded to the south-east.
    for (sx, sz, rings) in ((-5.0, -18.0, 6), (5.5, -3.0, 5), (-4.0, 8.0, 6), (6.0, 20.0, 5), (-6.5, 24.0, 4)):
        cx, cy = place(sx, sz, 0, 0)
        for k in range(rings, 0, -1):
            r = k * CELL_PIXELS * 0.9
            lumpy(cr, rnd, cx + 2, cy + 2, r, 14, 0.12)
            colour(cr, (60, 50, 40), 0.10)
            cr.fill()
            lumpy(cr, rnd, cx, cy, r, 14, 0.12)
            colour(cr, shade(BIOME_BASE[make_worldmap.MOUNTAIN], 0.9 + 0.06 * (rings - k)), 0.35)
            cr.fill_preserve()
            cr.set_line_width(1.0)
            colour(cr, (96, 82, 66), 0.5)
            cr.stroke()
    # The crater: a dark bowl inside a raised, sunlit rim, glowing cracks
    # running out from its floor.
    cx, cy = place(-21.0, 4.0, 0, 0)
    blob(cr, rnd, cx, cy, CELL_PIXELS * 9.5, (40, 18, 24), 0.8)
    cr.set_line_width(CELL_PIXELS * 0.9)
    lumpy(cr, rnd, cx, cy, CELL_PIXELS * 7.5, 24, 0.05)
    colour(cr, (128, 74, 62), 0.9)
    cr.stroke()
    cr.set_line_width(CELL_PIXELS * 0.3)
    lumpy(cr, rnd, cx - 2, cy - 2, CELL_PIXELS * 7.3, 24, 0.05)
    colour(cr, (170, 110, 86), 0.8)
    cr.stroke()
    cr.set_line_width(1.6)
    for _ in range(26):
        a = rnd.uniform(0, 2 * math.pi)
        r = rnd.uniform(0, 4) * CELL_PIXELS
        crack(cr, rnd, cx + math.cos(a) * r, cy + math.sin(a) * r, rnd.uniform(30, 90), 5)
        colour(cr, (255, 140, 50), 0.8)
        cr.stroke()
    blob(cr, rnd, cx, cy, CELL_PIXELS * 3, (255, 120, 40), 0.35)

    for (x, z) in cells:
        kind = painted_biome(x + 0.5, z + 0.5)
        if kind == make_worldmap.JUNGLE and in_meadow(x + 0.5, z + 0.5, 1.0):
            continue
        if kind == make_worldmap.JUNGLE:
            # Tree crowns seen from above: a shadow, the crown, its sunlit side.
            for _ in range(3):
                px, py = place(x, z, rnd.random(), rnd.random())
                r = rnd.uniform(3.5, 6.5)
                blob(cr, rnd, px + 2, py + 2, r * 1.3, (20, 40, 18), 0.5)
                tone = rnd.choice([(40, 96, 36), (56, 118, 44), (34, 84, 40), (70, 128, 50)])
                colour(cr, tone)
                lumpy(cr, rnd, px, py, r, 8, 0.25)
                cr.fill()
                blob(cr, rnd, px - r * 0.35, py - r * 0.35, r * 0.6, shade(tone, 1.35), 0.7)
        elif kind == make_worldmap.SWAMP:
            if rnd.random() < 0.45:
                px, py = place(x, z, rnd.random(), rnd.random())
                colour(cr, (48, 70, 64), 0.85)
                lumpy(cr, rnd, px, py, rnd.uniform(3, 7), 9, 0.35)
                cr.fill()
            cr.set_line_width(1.0)
            colour(cr, (118, 128, 70), 0.7)
            for _ in range(4):
                px, py = place(x, z, rnd.random(), rnd.random())
                cr.move_to(px, py)
                cr.line_to(px + rnd.uniform(-1.5, 1.5), py - rnd.uniform(3, 5))
                cr.stroke()
            if rnd.random() < 0.3:
                px, py = place(x, z, rnd.random(), rnd.random())
                blob(cr, rnd, px, py, 5, (44, 80, 36), 0.8)
        elif kind == make_worldmap.MOUNTAIN:
            # Strata lines and loose boulders on bare rock.
            if rnd.random() < 0.5:
                cr.set_line_width(rnd.uniform(0.8, 1.6))
                colour(cr, (104, 90, 72), 0.6)
                px, py = place(x, z, rnd.random(), rnd.random())
                cr.move_to(px - 10, py + rnd.uniform(-2, 2))
                cr.curve_to(px - 3, py - 3, px + 3, py + 3, px + 10, py + rnd.uniform(-2, 2))
                cr.stroke()
            for _ in range(rnd.randint(0, 2)):
                px, py = place(x, z, rnd.random(), rnd.random())
                r = rnd.uniform(1.5, 3.2)
                colour(cr, (82, 72, 60), 0.6)
                lumpy(cr, rnd, px + 1.2, py + 1.2, r, 6, 0.2)
                cr.fill()
                colour(cr, (170, 156, 132))
                lumpy(cr, rnd, px, py, r, 6, 0.2)
                cr.fill()
            if rnd.random() < 0.15:
                px, py = place(x, z, rnd.random(), rnd.random())
                blob(cr, rnd, px, py, 7, (96, 110, 64), 0.55)
        elif kind == make_worldmap.CORRUPTED:
            if rnd.random() < 0.35:
                px, py = place(x, z, rnd.random(), rnd.random())
                blob(cr, rnd, px, py, rnd.uniform(5, 9), (120, 40, 90), 0.45)
            if rnd.random() < 0.4:
                cr.set_line_width(rnd.uniform(0.8, 1.5))
                px, py = place(x, z, rnd.random(), rnd.random())
                crack(cr, rnd, px, py, rnd.uniform(12, 26))
                colour(cr, (240, 110, 40), 0.75)
                cr.stroke()
            if rnd.random() < 0.25:
                px, py = place(x, z, rnd.random(), rnd.random())
                blob(cr, rnd, px, py, 3, (30, 16, 18), 0.8)
        elif kind == make_worldmap.INACCESSIBLE:
            # Cliff tops: broken rock with dark clefts.
            for _ in range(3):
                px, py = place(x, z, rnd.random(), rnd.random())
                blob(cr, rnd, px, py, rnd.uniform(4, 8), shade(BIOME_BASE[kind], rnd.uniform(0.75, 1.3)), 0.8)
            cr.set_line_width(1.0)
            px, py = place(x, z, rnd.random(), rnd.random())
            crack(cr, rnd, px, py, 10, 3)
            colour(cr, (52, 50, 48), 0.8)
            cr.stroke()
        elif kind == "lake":
            px, py = place(x, z, rnd.random(), rnd.random())
            cr.set_line_width(0.8)
            colour(cr, (150, 190, 210), 0.35)
            cr.move_to(px - 4, py)
            cr.curve_to(px - 2, py - 1.5, px + 2, py - 1.5, px + 4, py)
            cr.stroke()

    # The meadows, plain inside and fading into the canopy at their rims.
    import cairo
    for mx, mz, hx, hz in LABEL_MEADOWS:
        cx, cy = place(mx, mz, 0, 0)
        cr.save()
        cr.translate(cx, cy)
        cr.scale(hx * CELL_PIXELS, hz * CELL_PIXELS)
        g = cairo.RadialGradient(0, 0, 0, 0, 0, 1.35)
        g.add_color_stop_rgba(0, MEADOW[0] / 255.0, MEADOW[1] / 255.0, MEADOW[2] / 255.0, 1)
        g.add_color_stop_rgba(0.74, MEADOW[0] / 255.0, MEADOW[1] / 255.0, MEADOW[2] / 255.0, 1)
        g.add_color_stop_rgba(1, MEADOW[0] / 255.0, MEADOW[1] / 255.0, MEADOW[2] / 255.0, 0)
        cr.set_source(g)
        cr.arc(0, 0, 1.35, 0, 2 * math.pi)
        cr.fill()
        cr.restore()
    # The lake deepens towards its middle; a pale band of reeds and mud at its shore.
    lx0, lz0 = place(18, 2, 0, 0)
    lx1, lz1 = place(24, 8, 1, 1)
    blob(cr, rnd, (lx0 + lx1) / 2, (lz0 + lz1) / 2, (lx1 - lx0) * 0.45, (28, 62, 96), 0.7)
    cr.set_line_width(3.0)
    colour(cr, (120, 120, 78), 0.6)
    cr.rectangle(lx0 + 1.5, lz0 + 1.5, lx1 - lx0 - 3, lz1 - lz0 - 3)
    cr.stroke()
    return canvas


# ---- the mission's clearing -------------------------------------------------------

JUNGLE_LOW = make_mission.LOW - JUNGLE_RING
JUNGLE_CELLS = make_mission.HIGH - make_mission.LOW + 1 + 2 * JUNGLE_RING
GRASS = (82, 128, 56)
MUD = (104, 80, 54)
DEEP_GRASS = (40, 90, 38)
FOREST_FLOOR = (50, 66, 34)
FLAGSTONE = (128, 122, 108)
CONCRETE = (150, 150, 142)
TRAIL = (132, 112, 78)
# Worn paths between the places a squad starts, meets and leaves: the two
# edge starts, the centre start and the exit (world x, z).
TRAILS = [
    [(-20.5, 0.5), (-12, 1.5), (-4, -1.0), (0.5, -2.5)],
    [(0.5, -2.5), (6.5, 0.5), (14, 1.0), (20.5, 0.5)],
    [(0.5, -2.5), (0.0, -10), (1.0, -16), (0.5, -20.5)],
    [(-20.5, 0.5), (-20.5, 6.5)],
]


def jungle_kind(x, z):
    if not (make_mission.LOW <= x <= make_mission.HIGH and make_mission.LOW <= z <= make_mission.HIGH):
        return "forest"
    floor, block, wall_z, wall_x, surfaces, flags = make_mission.cell(x, z)
    if flags & make_mission.EVAC_FLAG:
        return "evac"
    if block:
        return "stone"
    if surfaces[0] == make_mission.GROUND_MUD:
        return "mud"
    if surfaces[0] == make_mission.GROUND_GRASS:
        return "deep"
    if -8 <= x <= -5 and -8 <= z <= -5:
        return "ruin"
    return "grass"


def paint_jungle():
    size = JUNGLE_CELLS * CELL_PIXELS
    canvas = Canvas(size, size)
    cr = canvas.cr
    rnd = random.Random(20114)

    def place(x, z):
        return (x - JUNGLE_LOW) * CELL_PIXELS, (z - JUNGLE_LOW) * CELL_PIXELS

    base = {"forest": FOREST_FLOOR, "evac": CONCRETE, "stone": FLAGSTONE, "mud": MUD, "deep": DEEP_GRASS,
            "ruin": FLAGSTONE, "grass": GRASS}
    cells = [(x, z) for z in range(JUNGLE_LOW, JUNGLE_LOW + JUNGLE_CELLS)
             for x in range(JUNGLE_LOW, JUNGLE_LOW + JUNGLE_CELLS)]
    for (x, z) in cells:
        px, py = place(x, z)
        colour(cr, base[jungle_kind(x, z)])
        cr.rectangle(px, py, CELL_PIXELS, CELL_PIXELS)
        cr.fill()
    # Soft edges between kinds, except the pad's and the ruin's paved squares.
    for (x, z) in cells:
        kind = jungle_kind(x, z)
        if kind in ("evac", "ruin", "stone"):
            continue
        for _ in range(2):
            px, py = place(x + rnd.uniform(0.1, 0.9), z + rnd.uniform(0.1, 0.9))
            blob(cr, rnd, px, py, CELL_PIXELS * rnd.uniform(0.6, 1.0), shade(base[kind], rnd.uniform(0.88, 1.12)), 0.7)
    # The mud and the deep grass spill half a cell over their edges, so the
    # patches lie as ground does, not as squares.
    for (x, z) in cells:
        kind = jungle_kind(x, z)
        if kind not in ("mud", "deep"):
            continue
        for _ in range(3):
            px, py = place(x + rnd.uniform(-0.3, 1.3), z + rnd.uniform(-0.3, 1.3))
            colour(cr, shade(base[kind], rnd.uniform(0.9, 1.1)), 0.85)
            lumpy(cr, rnd, px, py, CELL_PIXELS * rnd.uniform(0.35, 0.6), 8, 0.3)
            cr.fill()
    # Large patches of light and dark grass across the clearing.
    for _ in range(140):
        x, z = rnd.uniform(make_mission.LOW, make_mission.HIGH + 1), rnd.uniform(make_mission.LOW, make_mission.HIGH + 1)
        if jungle_kind(int(math.floor(x)), int(math.floor(z))) != "grass":
            continue
        px, py = place(x, z)
        blob(cr, rnd, px, py, rnd.uniform(20, 48), rnd.choice([(98, 142, 60), (66, 112, 48), (120, 132, 70)]), 0.35)
    # The trails.
    cr.set_line_width(CELL_PIXELS * 1.1)
    for trail in TRAILS:
        colour(cr, TRAIL, 0.55)
        pts = [place(x, z) for x, z in trail]
        cr.move_to(*pts[0])
        for p in pts[1:]:
            cr.line_to(*p)
        cr.stroke()
    cr.set_line_width(CELL_PIXELS * 0.35)
    for trail in TRAILS:
        colour(cr, shade(TRAIL, 1.12), 0.45)
        pts = [place(x, z) for x, z in trail]
        cr.move_to(*pts[0])
        for p in pts[1:]:
            cr.line_to(*p)
        cr.stroke()

    for (x, z) in cells:
        kind = jungle_kind(x, z)
        px, py = place(x, z)
        if kind == "grass":
            cr.set_line_width(1.0)
            for _ in range(7):
                gx, gy = px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS
                colour(cr, rnd.choice([(60, 104, 40), (110, 152, 70), (74, 122, 48)]), 0.8)
                cr.move_to(gx, gy)
                cr.line_to(gx + rnd.uniform(-1.5, 1.5), gy - rnd.uniform(2, 4))
                cr.stroke()
            if rnd.random() < 0.08:
                colour(cr, rnd.choice([(230, 210, 90), (230, 230, 220), (200, 110, 150)]))
                cr.arc(px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS, 1.0, 0, 2 * math.pi)
                cr.fill()
        elif kind == "deep":
            cr.set_line_width(1.2)
            for _ in range(14):
                gx, gy = px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS
                colour(cr, rnd.choice([(28, 70, 28), (62, 116, 48), (46, 96, 36)]), 0.9)
                cr.move_to(gx, gy)
                cr.line_to(gx + rnd.uniform(-3, 3), gy - rnd.uniform(4, 7))
                cr.stroke()
        elif kind == "mud":
            if rnd.random() < 0.4:
                colour(cr, (70, 56, 40), 0.8)
                lumpy(cr, rnd, px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS, rnd.uniform(2, 5))
                cr.fill()
            if rnd.random() < 0.25:
                colour(cr, (110, 120, 120), 0.5)
                lumpy(cr, rnd, px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS, rnd.uniform(2, 4))
                cr.fill()
        elif kind in ("ruin", "stone"):
            # Flagstones with dark joints, a few cracked.
            cr.set_line_width(1.0)
            colour(cr, (84, 80, 70), 0.9)
            cr.rectangle(px + 0.5, py + 0.5, CELL_PIXELS - 1, CELL_PIXELS - 1)
            cr.move_to(px + CELL_PIXELS / 2, py)
            cr.line_to(px + CELL_PIXELS / 2, py + CELL_PIXELS)
            cr.stroke()
            blob(cr, rnd, px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS, 5, (80, 110, 60), 0.5)
        elif kind == "forest":
            for _ in range(4):
                colour(cr, rnd.choice([(90, 70, 36), (70, 84, 36), (40, 52, 26), (110, 90, 44)]), 0.8)
                lx, ly = px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS
                cr.save()
                cr.translate(lx, ly)
                cr.rotate(rnd.uniform(0, math.pi))
                cr.scale(2.6, 1.2)
                cr.arc(0, 0, 1, 0, 2 * math.pi)
                cr.restore()
                cr.fill()
            if rnd.random() < 0.2:
                cr.set_line_width(1.6)
                colour(cr, (60, 44, 28), 0.8)
                crack(cr, rnd, px + rnd.random() * CELL_PIXELS, py + rnd.random() * CELL_PIXELS, 14, 3)
                cr.stroke()

    # The pad: concrete slabs, a yellow border and a pale "H" in its ring.
    ex0, ez0 = place(make_mission.EVAC[0], make_mission.EVAC[2])
    ex1, ez1 = place(make_mission.EVAC[1] + 1, make_mission.EVAC[3] + 1)
    cr.set_line_width(1.0)
    colour(cr, (110, 110, 104))
    for i in range(1, 4):
        cr.move_to(ex0 + i * (ex1 - ex0) / 4, ez0)
        cr.line_to(ex0 + i * (ex1 - ex0) / 4, ez1)
        cr.move_to(ex0, ez0 + i * (ez1 - ez0) / 4)
        cr.line_to(ex1, ez0 + i * (ez1 - ez0) / 4)
    cr.stroke()
    cr.set_line_width(4.0)
    colour(cr, (226, 190, 52))
    cr.rectangle(ex0 + 3, ez0 + 3, ex1 - ex0 - 6, ez1 - ez0 - 6)
    cr.stroke()
    mx, mz = (ex0 + ex1) / 2, (ez0 + ez1) / 2
    colour(cr, (120, 210, 200))
    cr.set_line_width(3.5)
    cr.arc(mx, mz, (ex1 - ex0) * 0.34, 0, 2 * math.pi)
    cr.stroke()
    colour(cr, (236, 236, 228))
    h = (ex1 - ex0) * 0.16
    for rx, ry, rw, rh in ((-h, -h * 1.2, h * 0.45, h * 2.4), (h * 0.55, -h * 1.2, h * 0.45, h * 2.4),
                           (-h, -h * 0.2, h * 2, h * 0.4)):
        cr.rectangle(mx + rx, mz + ry, rw, rh)
    cr.fill()
    # Shade along the foot of the border walls.
    for side in range(4):
        lo, hi = place(make_mission.LOW, make_mission.LOW), place(make_mission.HIGH + 1, make_mission.HIGH + 1)
        import cairo
        if side < 2:
            y = lo[1] if side == 0 else hi[1]
            g = cairo.LinearGradient(0, y, 0, y + (12 if side == 0 else -12))
            box = (lo[0], min(y, y + (12 if side == 0 else -12)), hi[0] - lo[0], 12)
        else:
            x = lo[0] if side == 2 else hi[0]
            g = cairo.LinearGradient(x, 0, x + (12 if side == 2 else -12), 0)
            box = (min(x, x + (12 if side == 2 else -12)), lo[1], 12, hi[1] - lo[1])
        g.add_color_stop_rgba(0, 0.1, 0.14, 0.06, 0.55)
        g.add_color_stop_rgba(1, 0.1, 0.14, 0.06, 0)
        cr.set_source(g)
        cr.rectangle(*box)
        cr.fill()
    return canvas


def paint_stone_wall():
    size = 128
    canvas = Canvas(size, size)
    cr = canvas.cr
    rnd = random.Random(3)
    colour(cr, (70, 66, 58))
    cr.rectangle(0, 0, size, size)
    cr.fill()
    rows = 4
    row_h = size / rows
    for row in range(rows):
        y = row * row_h
        offset = (row % 2) * 16
        x = -offset
        while x < size:
            w = rnd.choice([24, 32, 40])
            if x + w > size - 8 and x + w < size + 8 and x + w != size:
                w = size - x
            tone = shade((132, 126, 112), rnd.uniform(0.82, 1.12))
            # Draw the block where it falls and again one period over, so the
            # texture tiles across its seam.
            for dx in (0, size, -size):
                colour(cr, tone)
                cr.rectangle(x + dx + 1.5, y + 1.5, w - 3, row_h - 3)
                cr.fill()
                colour(cr, shade(tone, 1.18))
                cr.rectangle(x + dx + 1.5, y + 1.5, w - 3, 2.5)
                cr.fill()
                colour(cr, shade(tone, 0.7))
                cr.rectangle(x + dx + 1.5, y + row_h - 4, w - 3, 2.5)
                cr.fill()
            x += w
    for _ in range(30):
        blob(cr, rnd, rnd.uniform(0, size), rnd.uniform(0, size), rnd.uniform(3, 8), (60, 56, 50), 0.35)
    # Moss creeping up from the wall's foot (the texture's last rows).
    for _ in range(60):
        x = rnd.uniform(0, size)
        blob(cr, rnd, x, size - rnd.uniform(0, 22), rnd.uniform(3, 9), (66, 100, 44), 0.55)
    return canvas


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, paint in (("worldmap_ground.png", paint_worldmap), ("jungle_ground.png", paint_jungle),
                        ("stone_wall.png", paint_stone_wall)):
        with open(os.path.join(argv[1], name), "wb") as fh:
            fh.write(canvas_png(paint()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
