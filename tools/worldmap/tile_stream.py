"""The tile map's blob (version 512) as the level writers store it: the
stream header, then per chunk its key and 16 x 16 cell records, written as
the "+" lines of a database blob. Shared by tools/worldmap/make_worldmap.py,
tools/basecamp/make_basecamp.py and tools/missions/make_mission.py. Python standard library only."""

import struct

STREAM_SIGNATURE = 0x6C2A5D04
STREAM_CONTAINER_VERSION = 0x00010000
TILE_MAGIC = 0xB10BDA7A
TILE_VERSION = 512
CELL_BIAS = 0x7FFF


def tile_blob(chunks, record) -> bytes:
    """Every chunk of CHUNKS (biased cell >> 4 on both axes) with the
    records record(x, z) gives for its cells: (floor, block, wall_z, wall_x,
    four surface bytes, flags, the eight bytes of the distance field)."""
    out = struct.pack("<IIII", STREAM_SIGNATURE, STREAM_CONTAINER_VERSION, TILE_MAGIC, TILE_VERSION)
    for cz in chunks:
        for cx in chunks:
            out += struct.pack("<I", cx | (cz << 12))
            for i in range(16):
                for j in range(16):
                    floor, block, wall_z, wall_x, surfaces, flags, tail = record(
                        cx * 16 + i - CELL_BIAS, cz * 16 + j - CELL_BIAS)
                    out += struct.pack("<hhhh", floor, block, wall_z, wall_x) + surfaces
                    out += struct.pack("<I", flags) + tail
    return out


def blob_lines(blob: bytes, indent: str):
    """The blob's "+" lines, 64 bytes a line."""
    return [indent + "+ " + " ".join(str(b) for b in blob[start:start + 64]) for start in range(0, len(blob), 64)]
