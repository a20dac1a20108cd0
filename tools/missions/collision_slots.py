"""Collision slot blobs of game object definitions ("coll0" to "coll2"): an
engine stream (content magic 0xB10BDA7A, version 256 or 512) of cell
records, each relative to the object's origin cell in its own axes:

    key u32 (x + 0x7FFF | z + 0x7FFF << 16), A u32 flags (0x100 obstacle,
    0x200 tall wall D, 0x400 tall wall E, 0x10000 floor), B u32 bytes
    (floor, cell, wall D, wall E), C i16 obstacle height, D i16 height of
    the +z wall, E i16 height of the +x wall (1/256 units), F i16 floor
    height (version 512 only).

The mission writer (make_mission.py) writes the objects' slots with it and
the test fixtures (tests/tools/make_fixtures.py) theirs. Python standard
library only.
"""

import struct

STREAM_SIGNATURE = 0x6C2A5D04
STREAM_CONTAINER_VERSION = 0x00010000
SLOT_MAGIC = 0xB10BDA7A
OBSTACLE, TALL_D, TALL_E, FLOOR = 0x100, 0x200, 0x400, 0x10000


def slot_record(version: int, x: int, z: int, a: int = 0, b: int = 0, c: int = 0, d: int = 0, e: int = 0,
                f: int = 0) -> bytes:
    key = ((x + 0x7FFF) & 0xFFFF) | (((z + 0x7FFF) & 0xFFFF) << 16)
    rec = struct.pack("<IIIhhh", key, a, b, c, d, e)
    if version > 256:
        rec += struct.pack("<h", f)
    return rec


def slot_blob(version: int, records, magic: int = SLOT_MAGIC) -> bytes:
    """The blob of the records, each a dict of slot_record's keywords."""
    out = struct.pack("<IIII", STREAM_SIGNATURE, STREAM_CONTAINER_VERSION, magic, version)
    for r in records:
        out += slot_record(version, **r)
    return out


def block_records(width: int, depth: int, height: int, surface: int = 0):
    """Obstacle cells of a width x depth block, height in 1/256 units."""
    return [dict(x=x, z=z, a=OBSTACLE, b=surface << 8, c=height) for z in range(depth) for x in range(width)]


def slot_lines(name: str, blob: bytes, indent: str):
    """The blob as a text source's "blob" node, 64 bytes a line."""
    lines = [indent + "blob " + name, indent + "{", indent + "\t+ clear"]
    lines += [indent + "\t+ " + " ".join(str(b) for b in blob[i:i + 64]) for i in range(0, len(blob), 64)]
    lines.append(indent + "}")
    return lines
