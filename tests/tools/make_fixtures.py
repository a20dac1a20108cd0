#!/usr/bin/env python3
"""Writes the binary test fixtures with the Python standard library only, so the
engine's readers are checked against a writer that shares no code with them."""
import os
import sys
import zlib
import struct


# --- packed archives (.bar) ---------------------------------------------------

BAR_SIGNATURE = 0x6C2A5D04
BAR_CONTAINER_VERSION = 0x00010000
BAR_MAGIC = 0x42415243  # "CRAB"
BAR_END_TAG = b"CAOE"


def qdzp(payload: bytes) -> bytes:
    """A compressed stream: "QdZP", both sizes, then zlib data at level 1."""
    packed = zlib.compress(payload, 1)
    return b"QdZP" + struct.pack("<II", len(payload), len(packed)) + packed


def bar_record(name: bytes, offset: int, size_word: int, flag: int,
               name_len: int = None) -> bytes:
    stored = name + b"\0" if name else b""
    length = len(stored) if name_len is None else name_len
    return (struct.pack("<IIBH", offset, size_word, flag, length) + stored
            + struct.pack("<I", 0x5EED5EED))


def bar_archive(entries, header=None, count=None, tag=BAR_END_TAG,
                table_offset=None, records=None, trailer=True) -> bytes:
    """entries: (name, payload, compressed flag) laid out one after the other
    behind the header. count, tag, table_offset and records override the
    computed table for broken archives."""
    if header is None:
        header = struct.pack("<IIII", BAR_SIGNATURE, BAR_CONTAINER_VERSION, BAR_MAGIC, 1)
    body = bytearray(header)
    table = []
    for name, payload, flag in entries:
        table.append(bar_record(name, len(body), len(payload), flag))
        body += payload
    if records is not None:
        table = records
    t = len(body) if table_offset is None else table_offset
    body += struct.pack("<I", len(table) if count is None else count)
    for record in table:
        body += record
    if trailer:
        body += struct.pack("<I", t) + tag
    return bytes(body)


DATA_BAR_ENTRIES = [
    (b"a.txt", b"0123456789", 0),
    (b"Shaders\\Basic.vsh", b"first basic vertex shader\n", 0),
    (b"shaders/basic.vsh", b"second record, never served\n", 0),
    # Compressed content with the flag clear: only the ".qdc" name makes readers inflate it.
    (b"db.qdc", qdzp(b"compiled database " * 64), 0),
    (b"packed.txt", qdzp(b"packed text " * 50), 1),
    (b"both.txt", b"both.txt from data.bar\n", 0),
    (b"only_archive.txt", b"only in data.bar\n", 0),
    (b"data/db/Units.hxx", b"units\n", 0),
    (b"Data\\DB\\Items.HXX", b"items\n", 0),
    (b"ui/units.hxx", b"another units\n", 0),
    (b"", b"", 0),
]


def write_archives(out: str) -> None:
    """Archives for the archive reader, the file device and the fuzz seeds."""

    def put(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    put("data.bar", bar_archive(DATA_BAR_ENTRIES))
    put("more.bar", bar_archive([
        (b"both.txt", b"both.txt from more.bar\n", 0),
        (b"only_archive.txt", b"only_archive.txt from more.bar\n", 0),
        (b"more.txt", b"more\n", 0),
    ]))
    # The listing line of a lone entry at offset 16.
    listing = bar_archive([(b"a.txt", b"0123456789", 0)])
    put("listing.bar", listing)
    # An archive stored inside another one.
    put("nest.bar", bar_archive([(b"inner/listing.bar", listing, 0)]))
    # The 8-byte header form that holds only the content magic and version.
    put("legacy.bar", bar_archive([(b"a.txt", b"0123456789", 0)],
                                  header=struct.pack("<II", BAR_MAGIC, 1)))

    def many(n):
        records = [bar_record(b"f%05d.txt" % i, 16, 1, 0) for i in range(n)]
        return bar_archive([(b"x", b"x", 0)], records=records)
    put("table8192.bar", many(8192))
    put("table8193.bar", many(8193))

    put("empty_table.bar", bar_archive([]))
    put("bad_magic.bar", bar_archive([(b"a.txt", b"0123456789", 0)],
                                     header=struct.pack("<IIII", BAR_SIGNATURE, BAR_CONTAINER_VERSION, 0x12345678, 1)))
    put("bad_version.bar", bar_archive([(b"a.txt", b"0123456789", 0)],
                                       header=struct.pack("<IIII", BAR_SIGNATURE, BAR_CONTAINER_VERSION, BAR_MAGIC, 2)))
    put("bad_tag.bar", bar_archive([(b"a.txt", b"0123456789", 0)], tag=b"CAOF"))
    # The table claims one record more than it holds: the last one runs into
    # the trailer and then off the end of the file.
    put("cut_record.bar", bar_archive([(b"a.txt", b"0123456789", 0), (b"b.txt", b"abc", 0)], count=3))
    put("bad_name_len.bar", bar_archive([], records=[
        bar_record(b"a.txt", 16, 0, 0),
        bar_record(b"b.txt", 16, 0, 0, name_len=0x7FFF)]))
    put("table_past_end.bar", bar_archive([(b"a.txt", b"0123456789", 0)], table_offset=0x7FFFFFF0))

    # Entry limits. The table sits just behind a 256 MiB gap (left sparse) so
    # that an entry of exactly 0x10000000 bytes fits before it.
    t = 16 + 0x10000000
    records = [
        bar_record(b"max.bin", 16, 0x10000000, 0),
        bar_record(b"over.bin", 16, 0x10000001, 0),
        bar_record(b"past.bin", 17, 0x10000000, 0),         # ends at T + 1
        bar_record(b"wrap.bin", 0xFFFFFFF0, 0x20, 0),        # offset + size wraps past 2^32
        bar_record(b"bit31.bin", 16, 0x80000004, 0),         # only the low 31 bits count
        bar_record(b"ok.txt", 16, 4, 0),
    ]
    table = struct.pack("<I", len(records)) + b"".join(records)
    with open(os.path.join(out, "limits.bar"), "wb") as f:
        f.write(struct.pack("<IIII", BAR_SIGNATURE, BAR_CONTAINER_VERSION, BAR_MAGIC, 1))
        f.write(b"okay")
        f.seek(t)
        f.write(table + struct.pack("<I", t) + BAR_END_TAG)


# --- compressed streams -------------------------------------------------------

def lcg_bytes(count: int, seed: int = 1) -> bytes:
    """Hardly compressible bytes, the same on every run: state = state *
    1103515245 + 12345 (mod 2^32), each byte is bits 16-23 of the new state."""
    out = bytearray(count)
    state = seed
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = (state >> 16) & 0xFF
    return bytes(out)


def z_payload() -> bytes:
    """Text that compresses well followed by noise, so that the compressed form
    spans several 4096-byte blocks."""
    text = b"".join(b"line %05d of the compressed stream fixture\r\n" % i for i in range(400))
    return text + lcg_bytes(12000)


def write_compressed_streams(out: str) -> None:
    payload = z_payload()
    packed = zlib.compress(payload, 1)
    with open(os.path.join(out, "z_qdzp.bin"), "wb") as f:
        f.write(qdzp(payload))
    # The other tag that readers accept.
    with open(os.path.join(out, "z_qlzp.bin"), "wb") as f:
        f.write(b"QLZP" + struct.pack("<II", len(payload), len(packed)) + packed)
    # No header at all: the sizes are unknown until the end is read.
    with open(os.path.join(out, "z_bare.bin"), "wb") as f:
        f.write(packed)
    # The whole payload, for comparison.
    with open(os.path.join(out, "z_payload.bin"), "wb") as f:
        f.write(payload)


# --- object streams -----------------------------------------------------------

OBJ_SIGNATURE = 0x6C2A5D04
OBJ_CONTAINER_VERSION = 0x00010000
OBJ_TEST_MAGIC = 0xDA7ABA5E
OBJ_TEST_VERSION = 0x10000


def obj_chunk(class_id: bytes, body: bytes, version=None) -> bytes:
    """class id, size of what follows, the object version once versions are on, the body."""
    ver = b"" if version is None else struct.pack("<I", version)
    return class_id + struct.pack("<I", len(ver) + len(body)) + ver + body


def obj_string(text: bytes) -> bytes:
    return struct.pack("<H", len(text) + 1) + text + b"\0"


def object_tree() -> bytes:
    """The test tree: a version-1 node (value 7, name "root") holding a leaf
    (42), an auto-serialized record (a = 0x11223344 then b = 0x5566, stored b
    first) and a null child. The node's creator writes version 1, so one
    "NFO0" chunk comes first and every chunk after it carries a version word."""
    leaf = obj_chunk(b"TLEF", struct.pack("<I", 42), 0)
    auto = obj_chunk(b"TAUT", struct.pack("<H", 0x5566) + struct.pack("<I", 0x11223344), 0)
    null = struct.pack("<II", 0, 0)
    body = struct.pack("<I", 7) + obj_string(b"root") + struct.pack("<I", 3) + leaf + auto + null
    header = struct.pack("<IIII", OBJ_SIGNATURE, OBJ_CONTAINER_VERSION, OBJ_TEST_MAGIC, OBJ_TEST_VERSION)
    return header + b"NFO0" + struct.pack("<I", 0) + obj_chunk(b"TNOD", body, 1)


def write_object_streams(out: str) -> None:
    with open(os.path.join(out, "object_tree.bin"), "wb") as f:
        f.write(object_tree())


def main() -> int:
    out = sys.argv[1] if len(sys.argv) > 1 else "fixtures"
    os.makedirs(out, exist_ok=True)
    write_archives(out)
    write_compressed_streams(out)
    write_object_streams(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
