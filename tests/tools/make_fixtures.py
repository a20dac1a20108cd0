#!/usr/bin/env python3
"""Writes the binary test fixtures with the Python standard library only, so the
engine's readers are checked against a writer that shares no code with them."""
import math
import os
import sys
import zlib
import math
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


# --- database node streams (.qdb, .qdc) -----------------------------------------

DB_MAGIC = 0xDA7ABA5E
DB_VERSION = 0x10000


def db_value(kind: str, value) -> bytes:
    """One parameter value as the variant chunk the engine writes for it."""
    if kind == "int":
        return obj_chunk(b"SI32", struct.pack("<i", value))
    if kind == "uint":
        return obj_chunk(b"UI32", struct.pack("<I", value))
    if kind == "int64":
        return obj_chunk(b"SI64", struct.pack("<q", value))
    if kind == "real":
        return obj_chunk(b"REAL", struct.pack("<f", value))
    if kind == "bool":
        return obj_chunk(b"bool", bytes([1 if value else 0]))
    if kind == "string":
        return obj_chunk(b"STRI", obj_string(value))
    if kind == "stringw":
        units = value.encode("utf-16-le")
        return obj_chunk(b"STRW", struct.pack("<H", len(units) // 2 + 1) + units + b"\0\0")
    if kind == "vec2":
        return obj_chunk(b"VEC2", struct.pack("<ff", *value))
    if kind == "vec3":
        return obj_chunk(b"VEC3", struct.pack("<fff", *value))
    if kind == "argb":
        return obj_chunk(b"COL4", struct.pack("<ffff", *value))
    raise ValueError(kind)


def db_node(class_id: bytes, name: bytes, params=(), children=(), count=None, tail=b"") -> bytes:
    """A node record: name, u32 parameter count with name and value chunk each,
    u32 child count, the child chunks; a blob adds its bytes as tail."""
    body = obj_string(name) + struct.pack("<I", len(params))
    for pname, kind, value in params:
        body += obj_string(pname) + db_value(kind, value)
    body += struct.pack("<I", len(children) if count is None else count)
    body += b"".join(children) + tail
    return obj_chunk(class_id, body)


def db_stream(top: bytes) -> bytes:
    return struct.pack("<IIII", OBJ_SIGNATURE, OBJ_CONTAINER_VERSION, DB_MAGIC, DB_VERSION) + top


# Default parameters of the kinds that have some, in the order their nodes add them.
DB_URL = [("url", "string", b"")]
DB_KIND_DEFAULTS = {
    b"DBLi": DB_URL,
    b"DBRE": DB_URL + [("nodename", "string", b"")],
    b"DBTX": DB_URL + [(n, "bool", True) for n in
                       (b"mipmap", b"linear", b"clampu", b"clampv", b"ignore_alpha", b"full_color")],
    b"DBSA": DB_URL + [(b"loop", "bool", False), (b"volume", "real", 0.0), (b"range", "real", 0.0),
                       (b"pitch", "real", 0.0), (b"cooldown", "real", 0.0), (b"doppler", "real", 1.0),
                       (b"smooth", "bool", True), (b"output", "string", b"")],
    b"DBDP": DB_URL + [("texture", "string", b"")],
    b"DBTA": DB_URL + [("texture", "string", b"")],
    b"dbFE": [("id", "uint", 0), ("box", "string", b""), ("offset", "vec2", (0.0, 0.0)),
              ("advance_x", "real", 0.0), ("always_white", "bool", False)],
    b"DBBX": [(b"box", "string", b"")],
    b"aOut": [p for i in range(8) for p in ((f"send_{i}", "string", b""),
                                            (f"send_{i}_gain", "real", 1.0 if i == 7 else 0.0))],
    b"afDy": [("delay_l", "real", 0.2), ("delay_r", "real", 0.3), ("gain_l", "real", 0.2),
              ("gain_r", "real", 0.2), ("feedback_l", "real", 0.0), ("feedback_r", "real", 0.0),
              ("ping_pong", "bool", False), ("cutoff", "real", 1000.0)],
    b"afMT": [("cutoff", "real", 1000.0), ("time_scale", "real", 1.0), ("gain_scale", "real", 1.0)],
    b"afRv": [("decay_time", "real", 1.0), ("room_size", "real", 40.0), ("pre_delay", "real", 0.0),
              ("cutoff", "real", 2000.0), ("early_gain", "real", 1.0), ("late_gain", "real", 1.0)],
    b"afFl": [("type", "string", b"lowpass"), ("freq", "real", 1000.0), ("q", "real", 1.0),
              ("gain", "real", 1.0)],
}
# Blend-tree nodes: the base's five, then each kind's own.
DB_BLEND_TREE = [("time_scale", "string", b""), ("time_scale_const", "real", 1.0), ("time_sync", "bool", False),
                 ("ignore_time", "bool", False), ("signal", "string", b"")]
DB_BLEND_PLAY = DB_BLEND_TREE + [("anim", "string", b""), ("animloop", "string", b""), ("dominant", "bool", False)]
DB_KIND_DEFAULTS.update({
    b"DbTN": DB_BLEND_TREE,
    b"DbTP": DB_BLEND_PLAY,
    b"DbTS": DB_BLEND_PLAY + [("select", "string", b"")],
    b"DbTB": DB_BLEND_TREE + [("param", "string", b""), ("snap", "bool", False), ("feedback_max", "bool", False)],
    b"DbTI": DB_BLEND_PLAY + [("sticky", "bool", False)],
})
# Particle emitters: their 56 keys in the order the node binds them.
DB_EMITTER = ([(n, "real", 0.0) for n in ("emit_rate", "duration", "life_time", "scale_up_time", "scale_down_time",
                                         "fade_in_time", "fade_out_time")]
              + [("spin_warmup_start_scale", "real", 1.0), ("spin_warmup_speed_threshold", "real", 0.0)]
              + [(n, "real", 0.0) for n in ("width", "height", "base_width", "base_height", "gravity")]
              + [("drag", "real", 1.0), ("radius", "real", 0.0), ("bounciness", "real", 1.0),
                 ("bounce_offset", "real", 0.0), ("windscale", "real", 0.0), ("spark_base_len", "real", 0.0),
                 ("spark_elasticity", "real", 0.99), ("parent_vel_scale", "real", 0.0),
                 ("local_offset", "vec3", (0.0, 0.0, 0.0)), ("spherical", "bool", False)]
              + [(n, "vec3", (0.0, 0.0, 0.0)) for n in ("min_yaw_pitch_radius", "max_yaw_pitch_radius",
                                                       "min_yaw_pitch_speed", "max_yaw_pitch_speed", "min_position",
                                                       "max_position", "min_velocity", "max_velocity")]
              + [(n, "real", 0.0) for n in ("min_angle", "max_angle", "min_angle_velocity", "max_angle_velocity")]
              + [("color_index", "int", -1), ("color", "argb", (1.0, 1.0, 1.0, 1.0))]
              + [(n, "bool", False) for n in ("active_when_visible", "disable_when_culled", "local", "size_from_object",
                                              "rotation_from_velocity", "spark", "spark2", "spark3", "flat", "bounce",
                                              "normalup", "align_up", "align_up_world")]
              + [(n, "string", b"") for n in ("material", "box0", "box1", "box2", "box3")])
DB_KIND_DEFAULTS[b"DBEM"] = DB_EMITTER
DB_KIND_DEFAULTS = {k: [(n if isinstance(n, bytes) else n.encode(), t, v) for n, t, v in p]
                    for k, p in DB_KIND_DEFAULTS.items()}

# The persistent kinds of the database's registration table, without the
# template (written under its serial id) and the link node.
DB_WRITABLE_KINDS = [
    (b"DBNO", b"node"), (b"DBNG", b"node_greater"), (b"DBNL", b"node_lesser"), (b"DBNe", b"leaf"),
    (b"DBLi", b"library"), (b"DBRE", b"res"), (b"DBTX", b"tex"), (b"DBSA", b"sample"),
    (b"DBDP", b"plate"), (b"DBTA", b"atlas"), (b"DBEM", b"emitter"), (b"DBBX", b"box"),
    (b"DbTN", b"bt_node"), (b"DbTP", b"bt_play"), (b"DbTS", b"bt_select"), (b"DbTB", b"bt_blend"),
    (b"DbTI", b"bt_impulse"), (b"DBLB", b"blob"), (b"dbFE", b"fontext"),
    (b"aOut", b"audio_output"), (b"afDy", b"audiofx_simple_delay"), (b"afMT", b"audiofx_multitap"),
    (b"afRv", b"audiofx_reverb"), (b"afFl", b"audiofx_filter"), (b"afbs", b"audiofx_base"),
]

DB_BLOB_BYTES = bytes((i * 7 + 3) & 0xFF for i in range(130))


def db_tree() -> bytes:
    """The database test tree (tests/db/DatabaseTest.cpp builds the same one):
    root "SG" with two parameters and one child per writable kind, named by
    its type name, holding its default parameters. "node" adds one parameter
    of each value type and two nested levels; "res" and "tex" name files;
    the blob holds 130 bytes. The volatile children of the C++ tree are not
    written."""
    children = []
    for cid, name in DB_WRITABLE_KINDS:
        params = list(DB_KIND_DEFAULTS.get(cid, []))
        kids = []
        tail = b""
        if cid == b"DBNO":
            params += [(b"count", "int", -7), (b"big", "int64", -(1 << 40)), (b"mask", "uint", 0xFFFFFFF0),
                       (b"ratio", "real", 0.25), (b"on", "bool", True), (b"label", "string", b"caf\xc3\xa9"),
                       (b"wide", "stringw", "w\u00f6rd"), (b"pos", "vec3", (1.0, -2.5, 3.0))]
            kids = [db_node(b"DBNO", b"inner", [(b"depth", "int", 2)], [db_node(b"DBNe", b"deep")])]
        elif cid == b"DBNG":
            params += [(b"hp", "int", 5)]
        elif cid == b"DBNL":
            params += [(b"hp", "int", 7)]
        elif cid == b"DBRE":
            params[0] = (b"url", "string", b"file:models/crate.sg")
        elif cid == b"DBTX":
            params[0] = (b"url", "string", b"file:textures/crate.png")
        elif cid == b"DBLB":
            tail = struct.pack("<I", len(DB_BLOB_BYTES)) + DB_BLOB_BYTES
        children.append(db_node(cid, name, params, kids, tail=tail))
    root = db_node(b"DBNO", b"SG", [(b"version", "int", 3), (b"title", "string", b"Vorn")], children)
    return db_stream(root)


def db_chain(levels: int) -> bytes:
    """A top node with `levels` nested node records below it."""
    node = db_node(b"DBNO", b"n%d" % levels)
    for depth in range(levels - 1, -1, -1):
        node = db_node(b"DBNO", b"n%d" % depth, children=[node])
    return db_stream(node)


def write_database_streams(out: str) -> None:
    def put(folder: str, name: str, data: bytes) -> None:
        os.makedirs(os.path.join(out, folder), exist_ok=True)
        with open(os.path.join(out, folder, name), "wb") as f:
            f.write(data)

    tree = db_tree()
    put("db", "db.qdb", tree)
    put("db", "db.qdc", qdzp(tree))
    put("dbbar", "db.bar", bar_archive([(b"db.qdb", tree, 0), (b"db.qdc", qdzp(tree), 0)]))

    leaf = db_node(b"DBNe", b"")
    put("dbnodes", "children_150000.qdb", db_stream(db_node(b"DBNO", b"wide", children=[leaf] * 150000)))
    put("dbnodes", "children_150001.qdb", db_stream(db_node(b"DBNO", b"wide", children=[leaf], count=150001)))
    put("dbnodes", "nest_256.qdb", db_chain(256))
    put("dbnodes", "nest_257.qdb", db_chain(257))
    # Chunks that are no node: an unknown class and a value, both dropped.
    unknown = obj_chunk(b"ZZZZ", b"\x01\x02\x03\x04\x05")
    value = db_value("int", 99)
    after = db_node(b"DBNO", b"after")
    put("dbnodes", "mixed.qdb", db_stream(db_node(b"DBNO", b"mixed", children=[unknown, value, after])))
    # The last announced child is an unknown chunk that ends the stream: read.
    put("dbnodes", "unknown_last.qdb", db_stream(db_node(b"DBNO", b"top", children=[after, unknown])))
    # One more child announced after it: the stream is cut.
    put("dbnodes", "unknown_more.qdb",
        db_stream(db_node(b"DBNO", b"top", children=[after, unknown], count=3)))
    # A blob that claims its limit, and one past it, with three bytes behind.
    put("dbnodes", "blob_claim.qdb",
        db_stream(db_node(b"DBLB", b"", tail=struct.pack("<I", 52428800) + b"abc")))
    put("dbnodes", "blob_over.qdb",
        db_stream(db_node(b"DBLB", b"", tail=struct.pack("<I", 52428801) + b"abc")))
    # Templates as a crafted stream carries them: "soldier" declares a new
    # type, "node" one named like a built-in kind.
    soldier = db_node(b"DBTE", b"soldier", [(b"serial_id", "string", b"SOLD"), (b"hp", "int", 10)])
    shadow = db_node(b"DBTE", b"node", [(b"serial_id", "string", b"XXXX")])
    put("dbnodes", "templates.qdb", db_stream(db_node(b"DBNO", b"top", children=[soldier, shadow])))
    # A template whose serial id is four NULs (class id 0, which names no
    # class) beside a valid one, compressed; the damaged copy has its last
    # byte (the end of the Adler-32 check) changed.
    nul_serial = db_node(b"DBTE", b"soldier", [(b"serial_id", "string", b"\0\0\0\0"), (b"hp", "int", 3)])
    medic = db_node(b"DBTE", b"medic", [(b"serial_id", "string", b"MEDI"), (b"hp", "int", 4)])
    packed = qdzp(db_stream(db_node(b"DBNO", b"top", children=[nul_serial, medic])))
    put("dbnodes", "templates.qdc", packed)
    put("dbnodes", "templates_damaged.qdc", packed[:-1] + bytes([packed[-1] ^ 0x01]))


# --- console sources ------------------------------------------------------------

def write_console_sources(out: str) -> None:
    """Text sources the console runs through the fixture device, and the
    compiled file that a console's "path|file.qdc" line merges into a node."""

    def put(name: str, data: bytes) -> None:
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path) or out, exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    # Byte order mark and CR LF ends; line 3 holds a character no rule reads,
    # so line 4 must never run.
    put("db/items.hxx", b"\xEF\xBB\xBF// items\r\nmark one\r\na = 1 !\r\nb = 2\r\n")
    # Two spellings of one file under import tracking; the capitals hold a
    # different word, so a second run would show.
    put("db/a.hxx", b"mark a\n")
    put("DB/A.HXX", b"mark A\n")
    # A text source whose extension is written in capitals.
    put("db/X.HXX", b"# mark x\n")
    panel = db_node(b"DBNO", b"panel", [(b"w", "int", 5)])
    put("ui.qdc", qdzp(db_stream(db_node(b"DBNO", b"ui", children=[panel]))))


# --- imports by name -------------------------------------------------------------

def write_import_archives(out: str) -> None:
    """imports/data.bar: a folder of sources for CDatabase::Import ("#mark"
    lines are a command the tests register; b.hxx holds a line that does not
    parse), an ".inl" file, and compiled files: "db" in both forms with
    different children, "solo" only as ".qdb"."""
    compiled = db_stream(db_node(b"DBNO", b"SG", children=[db_node(b"DBNO", b"from_qdc")]))
    plain = db_stream(db_node(b"DBNO", b"SG", children=[db_node(b"DBNO", b"from_qdb")]))
    solo = db_stream(db_node(b"DBNO", b"SG", children=[db_node(b"DBNO", b"solo_child")]))
    entries = [
        (b"data/db/ios/a.hxx", b"#mark a\r\n", 0),
        (b"data/db/ios/b.hxx", b"#mark b\r\n@@@ ~~~\r\n", 0),
        (b"data/db/ios/c.csv", b"#data\r\nname,value\r\nx,1\r\n#end\r\n", 0),
        (b"x.inl", b"#mark x\r\n", 0),
        (b"db.qdc", qdzp(compiled), 0),
        (b"db.qdb", plain, 0),
        (b"solo.qdb", solo, 0),
    ]
    os.makedirs(os.path.join(out, "imports"), exist_ok=True)
    with open(os.path.join(out, "imports", "data.bar"), "wb") as f:
        f.write(bar_archive(entries))


# --- tile maps (the "data" blob of a level's "tiles" node) -------------------------

TILE_MAGIC = 0xB10BDA7A
STREAM_SIGNATURE = 0x6C2A5D04
STREAM_CONTAINER_VERSION = 0x00010000
TILE_SAMPLE_CHUNK = 0x7FF | (0x800 << 12)  # world x -15..0, z 1..16


def tile_header(version: int, container: bool = True) -> bytes:
    head = struct.pack("<II", STREAM_SIGNATURE, STREAM_CONTAINER_VERSION) if container else b""
    return head + struct.pack("<II", TILE_MAGIC, version)


def tile_cell(version: int, floor: int, block: int, wall_z: int, wall_x: int,
              surfaces: bytes, flags: int, distance: bytes = b"") -> bytes:
    rec = struct.pack("<hhhh", floor, block, wall_z, wall_x) + surfaces + struct.pack("<I", flags)
    if version >= 512:
        rec += distance
    elif version >= 256:
        rec += struct.pack("<I", 0xDEADBEEF)  # read and ignored
    return rec


def tile_sample_chunk(version: int, key: int = TILE_SAMPLE_CHUNK) -> bytes:
    """One chunk whose fields follow the cell's place (i along x, j along z),
    so a reader that swaps or shifts a field is caught."""
    out = struct.pack("<I", key)
    for i in range(16):
        for j in range(16):
            out += tile_cell(version, i * 16 + j, -i, j, 100 + i,
                             bytes([(i * 16 + j) & 0xFF, 1, 2, 3]), (i << 20) | j,
                             bytes([(i + j + n) & 0xFF for n in range(8)]))
    return out


def world_map_tiles() -> bytes:
    """A 64 x 64 world map (chunks 0x7FE..0x801 on both axes: world -31..32).
    Quadrants by the signs of world x and z carry biome and zone: x < 0,
    z < 0 jungle (20) in zone 0; x >= 0, z < 0 mountain (30), zone 1; x < 0,
    z >= 0 swamp (40), zone 2; x >= 0, z >= 0 corrupted (50), zone 3; the
    row z = 31 has the biome byte 7 and zone 15. A block 2 units high stands
    on the cells x = 20, z = -10..10."""
    out = tile_header(512)
    for cz in range(0x7FE, 0x802):
        for cx in range(0x7FE, 0x802):
            out += struct.pack("<I", cx | (cz << 12))
            for i in range(16):
                for j in range(16):
                    x = cx * 16 + i - 0x7FFF
                    z = cz * 16 + j - 0x7FFF
                    quadrant = (1 if x >= 0 else 0) + (2 if z >= 0 else 0)
                    biome = (20, 30, 40, 50)[quadrant]
                    zone = quadrant
                    if z == 31:
                        biome, zone = 7, 15
                    block = 512 if x == 20 and -10 <= z <= 10 else 0
                    out += tile_cell(512, 0, block, 0, 0, bytes([biome, 0, 0, 0]), zone << 20, b"\xff" * 8)
    return out


def tile_map_of(cells: dict, chunk: int = 0x800 | (0x800 << 12)) -> bytes:
    """One version-512 chunk (world x and z 1..16 for the default chunk) whose
    cells come from a table keyed by world (x, z): floor, block, +z wall, +x
    wall (1/256 units), the four surface bytes and the flags; missing cells
    are flat ground at 0."""
    out = tile_header(512) + struct.pack("<I", chunk)
    cx, cz = chunk & 0xFFF, (chunk >> 12) & 0xFFF
    for i in range(16):
        for j in range(16):
            x = cx * 16 + i - 0x7FFF
            z = cz * 16 + j - 0x7FFF
            floor, block, wall_z, wall_x, surfaces, flags = cells.get((x, z), (0, 0, 0, 0, bytes(4), 0))
            out += tile_cell(512, floor, block, wall_z, wall_x, surfaces, flags, b"\xff" * 8)
    return out


def box_table_tiles() -> bytes:
    """The collision-box cases, one per 4 x 4 area (centres at world 3, 7,
    11, 15): a flat cell; a pit 2 down; cells raised 1.6 and 1.5; a cell with
    a neighbour 1.5 below zero (+x); one with a barrier neighbour (+x); one
    with its own tall +x wall 1 high; one whose -x neighbour carries a tall +z
    wall 1 high (a post); a water cell (block 0.5, surface 4) and a deep
    water one (block 1, surface 7); one with a tall block 1 high on its +x
    neighbour."""
    flat = (0, 0, 0, 0, bytes(4), 0)
    cells = {
        (7, 3): (-512, 0, 0, 0, bytes([3, 0, 0, 0]), 0),
        (11, 3): (410, 0, 0, 0, bytes([5, 0, 0, 0]), 0),
        (15, 3): (384, 0, 0, 0, bytes(4), 0),
        (4, 7): (-384, 0, 0, 0, bytes(4), 0),
        (8, 7): (0, 0, 0, 0, bytes(4), 0x8),
        (11, 7): (0, 0, 0, 256, bytes([0, 0, 0, 9]), 0x400),
        (14, 7): (0, 0, 256, 0, bytes([0, 0, 6, 0]), 0x200),
        (3, 11): (0, 128, 0, 0, bytes([1, 4, 0, 0]), 0),
        (7, 11): (0, 256, 0, 0, bytes([1, 7, 0, 0]), 0),
        (12, 11): (0, 256, 0, 0, bytes([0, 2, 0, 0]), 0x100),
    }
    assert flat not in cells.values()
    return tile_map_of(cells)


def tile_map_drawn(width: int, depth: int, blocked) -> bytes:
    """A version-512 map of the cells world x 0..width-1, z 0..depth-1 (the
    chunks that hold them; their other cells are flat ground): blocked(x, z)
    cells carry a block 2 units high, the rest are flat ground. The readers
    set the bounds to the drawing and rebuild the distance field."""
    out = tile_header(512)
    first = 0x7FFF // 16
    for cz in range(first, (depth - 1 + 0x7FFF) // 16 + 1):
        for cx in range(first, (width - 1 + 0x7FFF) // 16 + 1):
            out += struct.pack("<I", cx | (cz << 12))
            for i in range(16):
                for j in range(16):
                    x = cx * 16 + i - 0x7FFF
                    z = cz * 16 + j - 0x7FFF
                    inside = 0 <= x < width and 0 <= z < depth
                    block = 512 if inside and blocked(x, z) else 0
                    out += tile_cell(512, 0, block, 0, 0, bytes(4), 0, b"\xff" * 8)
    return out


def drawn_rows(rows):
    """blocked(x, z) of a drawing whose rows run along x, row z from 0."""
    return lambda x, z: rows[z][x] == "#"


MISSION_SIDE = 128


def mission_border(x: int, z: int) -> bool:
    return x in (0, MISSION_SIDE - 1) or z in (0, MISSION_SIDE - 1)


def mission_maze(x: int, z: int) -> bool:
    """A serpentine: a wall every 16 cells along x (at x = 8, 24, ...),
    open at the far end for even ones and at the near end for odd ones."""
    if mission_border(x, z):
        return True
    if x % 16 == 8:
        return z < MISSION_SIDE - 8 if (x // 16) % 2 == 0 else z >= 8
    return False


def mission_obstacle_blocks():
    """30 blocks of 4 x 4 at places drawn from a fixed LCG, none nearer the
    corners than 12 cells, so both ends of a corner-to-corner search are free."""
    state = 30
    blocks = []
    while len(blocks) < 30:
        pair = []
        for _ in range(2):
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            pair.append(12 + (state >> 8) % (MISSION_SIDE - 16 - 12 + 1))
        blocks.append(tuple(pair))
    return blocks


MISSION_OBSTACLES = mission_obstacle_blocks()


def mission_obstacles(x: int, z: int) -> bool:
    if mission_border(x, z):
        return True
    return any(bx <= x < bx + 4 and bz <= z < bz + 4 for bx, bz in MISSION_OBSTACLES)


def write_mission_maps(out: str) -> None:
    """tiles/: the mission units' maps, each drawn from world (0, 0):
    l_wall (40 x 40: a wall x = 20 from z = 14 to 25 and its foot z = 25
    from x = 14 to 20), thin_wall (60 x 60: a wall one cell thick x = 20
    from z = 0 to 29), corridor (14 x 12: a wall along z = 7 from x = 0 to
    10, the way round open at its east end), and three of 128 x 128 walled
    round their border: open_128, maze_128 (mission_maze) and
    obstacles30_128 (mission_obstacles)."""
    folder = os.path.join(out, "tiles")
    os.makedirs(folder, exist_ok=True)
    corridor = ["." * 14] * 7 + ["###########..."] + ["." * 14] * 4
    maps = {
        "l_wall": (40, 40, lambda x, z: (x == 20 and 14 <= z <= 25) or (z == 25 and 14 <= x <= 20)),
        "thin_wall": (60, 60, lambda x, z: x == 20 and z < 30),
        "corridor": (14, 12, drawn_rows(corridor)),
        "open_128": (MISSION_SIDE, MISSION_SIDE, mission_border),
        "maze_128": (MISSION_SIDE, MISSION_SIDE, mission_maze),
        "obstacles30_128": (MISSION_SIDE, MISSION_SIDE, mission_obstacles),
    }
    for name, (width, depth, blocked) in maps.items():
        with open(os.path.join(folder, name + ".tiles"), "wb") as f:
            f.write(tile_map_drawn(width, depth, blocked))


def write_tile_maps(out: str) -> None:
    """tiles/: blobs of the tile map, with and without the container header."""
    folder = os.path.join(out, "tiles")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, data: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    put("v100_one_chunk.tiles", tile_header(100) + tile_sample_chunk(100))
    put("v300_one_chunk.tiles", tile_header(300) + tile_sample_chunk(300))
    put("v512_one_chunk.tiles", tile_header(512) + tile_sample_chunk(512))
    put("v512_legacy.tiles", tile_header(512, container=False) + tile_sample_chunk(512))
    put("v513_one_chunk.tiles", tile_header(513) + tile_sample_chunk(512))
    put("bad_magic.tiles", struct.pack("<II", STREAM_SIGNATURE, STREAM_CONTAINER_VERSION)
        + struct.pack("<II", 0xB10BDA7B, 512) + tile_sample_chunk(512))
    # The same chunk twice: the second copy rewrites the cells of the first.
    put("v512_twice.tiles", tile_header(512) + tile_sample_chunk(512)
        + tile_sample_chunk(512)[:4] + bytes(256 * 24))
    put("worldmap_64.tiles", world_map_tiles())
    put("boxes.tiles", box_table_tiles())
    write_mission_maps(out)


# --- collision slots of game object definitions ("coll0" ...) ------------------

def write_collision_slots(out: str) -> None:
    """collision/: a painted slot (a 2 x 2 block with walls on its far sides,
    one tall wall, one floor and a low rim) in versions 256 and 512, with the
    mission tool's slot writer."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "missions"))
    from collision_slots import FLOOR, OBSTACLE, TALL_D, TALL_E, slot_blob
    records = [
        dict(x=0, z=0, a=OBSTACLE | FLOOR, b=0x04030201, c=512, f=128),
        dict(x=1, z=0, a=OBSTACLE | TALL_E, b=0x08070605, c=384, e=256),
        dict(x=0, z=1, a=OBSTACLE | TALL_D, b=0x0C0B0A09, c=256, d=300),
        dict(x=1, z=1, a=OBSTACLE | TALL_D | TALL_E, b=0x100F0E0D, c=640, d=200, e=512),
        dict(x=2, z=0, b=0x1100, c=60, e=70),
    ]
    folder = os.path.join(out, "collision")
    os.makedirs(folder, exist_ok=True)
    for version in (256, 512):
        with open(os.path.join(folder, "slot_v%d.coll" % version), "wb") as f:
            f.write(slot_blob(version, records))


# --- images (TGA, PVR) ----------------------------------------------------------

def tga(width: int, height: int, bpp: int, pixels: bytes, image_type: int = 2,
        ident: bytes = b"") -> bytes:
    """An 18-byte TGA header, an optional identification field, then pixels."""
    return (struct.pack("<BBB5sHHHHBB", len(ident), 0, image_type, bytes(5), 0, 0,
                        width, height, bpp, 0x20) + ident + pixels)


def pvr3(width: int, height: int, pixel_format: int, levels: int, data: bytes,
         faces: int = 1, channel_type: int = 0, colour_space: int = 0,
         metadata: bytes = b"") -> bytes:
    return struct.pack("<IIQIIIIIIIII", 0x03525650, 0, pixel_format, colour_space,
                       channel_type, height, width, 1, 1, faces, levels,
                       len(metadata)) + metadata + data


def pvr2(width: int, height: int, mip_count: int, pixel_type: int, data: bytes) -> bytes:
    return struct.pack("<13I", 52, height, width, mip_count, pixel_type, 0, 16,
                       0, 0, 0, 0, 0x21525650, mip_count + 1) + data


def pvrtc4_size(w: int, h: int) -> int:
    return (max(w, 8) * max(h, 8) * 4 + 7) // 8


def level_fill(level: int, size: int) -> bytes:
    """Level n's bytes all read n + 1, so a reader's level shows in its data."""
    return bytes([level + 1]) * size


def write_images(out: str) -> None:
    folder = os.path.join(out, "images")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, data: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    put("rgb24.tga", tga(2, 2, 24, b"\x01\x02\x03" * 4))
    put("rgba32.tga", tga(2, 2, 32, b"\x01\x02\x03\x04" * 4))
    put("lum8.tga", tga(3, 2, 8, bytes(range(10, 16))))
    put("lumalpha16.tga", tga(2, 1, 16, b"\x40\x80\x41\x81"))
    put("bits15.tga", tga(2, 2, 15, bytes(8)))
    put("bits12.tga", tga(2, 2, 12, bytes(8)))
    # Run-length typed: the reader takes the bytes as raw pixels.
    put("rle.tga", tga(2, 2, 24, bytes(range(12)), image_type=10))
    put("rle_short.tga", tga(2, 2, 24, bytes(range(11)), image_type=10))
    # The identification field is read as the first pixels.
    put("ident.tga", tga(2, 2, 24, bytes(range(20, 32)), ident=b"ABC"))

    chain = b"".join(level_fill(n, pvrtc4_size(256 >> n, 256 >> n)) for n in range(9))
    put("pvrtc4_256_levels9.pvr", pvr3(256, 256, 3, 9, chain))
    put("predefined8.pvr", pvr3(4, 4, 8, 1, bytes(16)))
    put("rgb555_coded.pvr", pvr3(4, 4, 0x0005050500626772, 1, bytes(range(32)),
                                 channel_type=4))
    put("rgb555_wrong_type.pvr", pvr3(4, 4, 0x0005050500626772, 1, bytes(32)))
    rgba = 0x0808080861626772
    cube = b"".join(bytes([f]) * 64 for f in range(6)) + \
        b"".join(bytes([0x10 + f]) * 16 for f in range(6))
    put("cube_levels2.pvr", pvr3(4, 4, rgba, 2, cube, faces=6, colour_space=1))
    put("cube_faces8.pvr", pvr3(4, 4, rgba, 1, b"".join(bytes([f]) * 64 for f in range(8)),
                                faces=8))
    put("metadata.pvr", pvr3(2, 2, rgba, 1, bytes(range(16)),
                             metadata=b"PVR\x03" + bytes(12)))
    put("levels_huge.pvr", pvr3(4, 4, rgba, 0xFFFFFFFF, bytes(64)))
    put("v2_pvrtc4_100x64.pvr", pvr2(100, 64, 0, 0x19, bytes(pvrtc4_size(100, 64))))
    put("v2_rgb565_100x64.pvr", pvr2(100, 64, 0, 0x13, bytes(100 * 64 * 2)))
    # Second mip level cut short: the reader keeps the first mip image only.
    put("v2_short_mip.pvr", pvr2(8, 8, 3, 0x13, level_fill(0, 128) + level_fill(1, 32)
                                 + level_fill(2, 4)))
    # A mip count far beyond 1 x 1 over a long file of 1 x 1 levels.
    put("v2_mip_count_huge.pvr", pvr2(1, 1, 0xFFFFFF, 0x13, bytes(4000)))
    put("v2_rgba4444_mips.pvr", pvr2(4, 4, 2, 0x10, level_fill(0, 32) + level_fill(1, 8)
                                     + level_fill(2, 2)))


# --- PNG ------------------------------------------------------------------------

def png_chunk(kind: bytes, body: bytes, crc=None) -> bytes:
    value = zlib.crc32(kind + body) if crc is None else crc
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", value)


def png(width: int, height: int, colour_type: int, rows, extra=(), bad_idat_crc=False,
        header_size=None) -> bytes:
    """rows: one bytes object per row (filter byte 0 is added)."""
    w, h = header_size or (width, height)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    data = zlib.compress(raw)
    out = b"\x89PNG\r\n\x1a\n"
    out += png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    for kind, body in extra:
        out += png_chunk(kind, body)
    crc = (zlib.crc32(b"IDAT" + data) ^ 0xFFFF) if bad_idat_crc else None
    out += png_chunk(b"IDAT", data, crc)
    out += png_chunk(b"IEND", b"")
    return out


def write_pngs(out: str) -> None:
    folder = os.path.join(out, "images")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, data: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    palette = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30])
    index_rows = [bytes([0, 1]), bytes([2, 3])]
    put("palette.png", png(2, 2, 3, index_rows, extra=[(b"PLTE", palette)]))
    put("palette_trns.png", png(2, 2, 3, index_rows,
                                extra=[(b"PLTE", palette), (b"tRNS", bytes([0, 128]))]))
    put("grey.png", png(3, 1, 0, [bytes([0, 100, 255])]))
    rgba_rows = [bytes(sum(([x * 40, y * 60, 200, 255 - x * y * 10] for x in range(4)), [])) for y in range(3)]
    rgba = png(4, 3, 6, rgba_rows)
    put("rgba.png", rgba)
    put("crc_error.png", png(4, 3, 6, rgba_rows, bad_idat_crc=True))
    put("huge_header.png", png(4, 3, 6, rgba_rows, header_size=(1000000, 1000000)))
    # Bytes after IEND are not read: padded files test only the size limit.
    put("padded_limit.png", rgba + bytes(0xA00000 - len(rgba)))
    put("padded_over.png", rgba + bytes(0xA00000 + 1 - len(rgba)))


def write_sounds(out: str) -> None:
    """Sound files, from the project's own writer of the engine's layouts."""
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "..", "..", "tools", "audio"))
    sys.dont_write_bytecode = True  # nothing is left in the source tree
    import make_sounds
    make_sounds.write_fixtures(os.path.join(out, "audio"))


# --- scene-graph streams ----------------------------------------------------------

SG_MAGIC = 0x1A2B3C4D
SG_NEWEST = 0x10049
IDENTITY43 = (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0)


def sg_reals(values, legacy=False) -> bytes:
    """Reals as floats, or 16.16 fixed point in a legacy stream."""
    if legacy:
        return b"".join(struct.pack("<i", int(round(v * 65536))) for v in values)
    return b"".join(struct.pack("<f", v) for v in values)


def sg_stream(version: int, root: bytes, legacy=False, magic=SG_MAGIC) -> bytes:
    head = b"" if legacy else struct.pack("<II", OBJ_SIGNATURE, OBJ_CONTAINER_VERSION)
    return head + struct.pack("<II", magic, version) + root


def sg_object(v: int, name: bytes, flags=0, params=(), layer=0) -> bytes:
    """The CSGObject record: name, flags, the parameter block from 0x10024,
    the layer mask from 0x10044."""
    body = obj_string(name) + struct.pack("<I", flags)
    if v >= 0x10024:
        body += struct.pack("<I", len(params))
        body += b"".join(obj_string(n) + db_value(k, val) for n, k, val in params)
    if v >= 0x10044:
        body += struct.pack("<I", layer)
    return body


def sg_group_body(v: int, name: bytes, children=(), active=-1, count=None, **kw) -> bytes:
    body = sg_object(v, name, **kw)
    if v >= 0x10019:
        body += struct.pack("<i", active)
    return body + struct.pack("<I", len(children) if count is None else count) + b"".join(children)


def sg_spatial_fields(v: int, radius=0.0, centre=(0, 0, 0), extent=(0, 0, 0), matrix=IDENTITY43,
                      billboard=0, animator=None, legacy=False) -> bytes:
    """Radius, centre, extent, local matrix, the billboard byte from 0x10028,
    the animator chunk ("#RES" for none, as the engine writes it)."""
    body = sg_reals((radius,) + tuple(centre) + tuple(extent) + tuple(matrix), legacy)
    if v >= 0x10028:
        body += bytes([billboard])
    return body + (obj_chunk(b"#RES", b"") if animator is None else animator)


def sg_group(v, name, children=(), **kw) -> bytes:
    return obj_chunk(b"SGGR", sg_group_body(v, name, children, **kw))


def sg_node(v, name, children=(), spatial=None, **kw) -> bytes:
    return obj_chunk(b"SGNO", sg_group_body(v, name, children, **kw) + sg_spatial_fields(v, **(spatial or {})))


def sg_spatial(v, name, class_id=b"SGSP", tail=b"", spatial=None, **kw) -> bytes:
    return obj_chunk(class_id, sg_object(v, name, **kw) + sg_spatial_fields(v, **(spatial or {})) + tail)


def sg_points(points) -> bytes:
    return struct.pack("<I", len(points)) + b"".join(sg_reals(p) for p in points)


def sg_scene(v=SG_NEWEST) -> bytes:
    """Every landed class once: a switch group (active child 2 of five), an
    animated node and a still one, a light, a marker with int, real and string
    parameters, a marker reference, a text, a collision node, a curve with a
    point list and a camera."""
    switch = sg_group(v, b"switch", [obj_chunk(b"SGOB", sg_object(v, b"s%d" % i)) for i in range(5)], active=2)
    animated = sg_node(v, b"animated", [sg_spatial(v, b"leaf", spatial={"radius": 0.5})],
                       spatial={"radius": 2.0, "centre": (0, 1, 0), "extent": (1, 2, 1),
                                "matrix": (1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0), "animator": obj_chunk(b"ANIM", b"")})
    still = sg_node(v, b"still", flags=1)
    light = sg_spatial(v, b"lamp", b"SGLI", struct.pack("<II", 1, 9) + sg_reals((1, 0.5, 0.25, 0) + (1,) * 8)
                       + sg_reals((2.0,)) + b"\1" + sg_reals((3.0, 50.0)) + struct.pack("<I", 4))
    meta = sg_spatial(v, b"marker", b"SGME", params=[(b"count", "int", 3), (b"speed", "real", 1.5),
                                                    (b"type", "string", b"spawn")])
    ref = sg_spatial(v, b"ref", b"SGMR", obj_string(b"crate"))
    text = sg_spatial(v, b"label", b"TXT3", obj_string(b"hello") + struct.pack("<I", 7), layer=0x6)
    collision = obj_chunk(b"SGCO", sg_object(v, b"collider") + obj_chunk(b"CORE", b""))
    curve = obj_chunk(b"SGCU", sg_object(v, b"path") + sg_points([(0, 0, 0), (3, 0, 4), (0, 0, 8)])
                      + struct.pack("<I", 1) + sg_points([(1, 1, 1), (2, 2, 2)]) + sg_reals((0.5, 2.0)))
    camera = sg_spatial(v, b"cam", b"SGCA", sg_reals((1.5, 60.0, 0.5, 100.0)))
    return sg_stream(v, sg_group(v, b"root", [switch, animated, still, light, meta, ref, text, collision, curve,
                                              camera]))


def sg_nested(v, depth: int) -> bytes:
    chunk = obj_chunk(b"SGOB", sg_object(v, b"leaf"))
    for i in range(depth):
        chunk = sg_group(v, b"g%d" % (depth - i), [chunk])
    return chunk


def write_scene_streams(out: str) -> None:
    folder = os.path.join(out, "scene")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, data: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    v = SG_NEWEST
    put("scene_newest.qdc", sg_scene())
    # Legacy: no container header, 16.16 reals, no active child, parameters,
    # billboard byte or layer mask; 1.5 stored as 0x00018000.
    old = 0x10018
    put("scene_legacy.qdc", sg_stream(old, sg_group(old, b"root", [
        sg_spatial(old, b"s", spatial={"radius": 1.5, "legacy": True}, flags=0xFFFFFFFF)]), legacy=True))
    # Before the object's parameter block: a marker carries it after its spatial fields.
    mid = 0x10023
    put("scene_meta_10023.qdc", sg_stream(mid, sg_spatial(mid, b"marker", b"SGME", struct.pack("<I", 1)
                                                             + obj_string(b"type") + db_value("string", b"door"))))
    put("scene_bad_magic.qdc", sg_stream(v, sg_group(v, b"root"), magic=0x1A2B3C4E))
    put("scene_bad_version.qdc", sg_stream(0x1004A, sg_group(v, b"root")))
    leaves = lambda n: [obj_chunk(b"SGOB", sg_object(v, b"c")) for _ in range(n)]
    put("scene_5000_children.qdc", sg_stream(v, sg_group(v, b"root", leaves(5000))))
    put("scene_5001_children.qdc", sg_stream(v, sg_group(v, b"root", leaves(5001))))
    put("scene_257_nested.qdc", sg_stream(v, sg_nested(v, 257)))
    put("scene_258_nested.qdc", sg_stream(v, sg_nested(v, 258)))
    curve = lambda n: obj_chunk(b"SGCU", sg_object(v, b"path") + sg_points([(0, 0, i) for i in range(n)])
                                + struct.pack("<I", 0))
    put("scene_curve_15001.qdc", sg_stream(v, curve(15001)))
    # Three children whose last chunk is cut at the end of the stream, and
    # the same cut inside the middle chunk (its size runs past the next).
    three = [obj_chunk(b"SGOB", sg_object(v, b"c%d" % i)) for i in range(3)]
    put("scene_cut_last.qdc", sg_stream(v, sg_group(v, b"root", three))[:-3])
    middle = three[0] + three[1][:8] + b"\0" * 2 + three[2]
    put("scene_cut_middle.qdc", sg_stream(v, obj_chunk(b"SGGR", sg_group_body(v, b"root", count=3) + middle)))
    # A light cut after its third colour.
    light = sg_spatial(v, b"lamp", b"SGLI", struct.pack("<II", 1, 0) + sg_reals((1,) * 12))
    put("scene_light_cut.qdc", sg_stream(v, light))


# --- mesh records (scene-graph streams) --------------------------------------------

def rmar_material(v: int, colour: int, flags=0, shader=0) -> bytes:
    """One "RMAR" element: no texture, context texture, flags, colour, ids,
    value, shader parameter 2, shader id, blend type, colour mode, the floats,
    an empty parameter block, the bone fields, shader parameters 0 and 1 and
    the render priority, each from the version the material form gained it."""
    body = struct.pack("<II", 0, 0) + struct.pack("<HHIIIIf", 0, flags, colour, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0.0)
    body += struct.pack("<III", shader, 0, 2)
    if v > 0x1002F:
        body += struct.pack("<f", 0.0)
    body += struct.pack("<4f", 0, 0, 0, 0)
    if v > 0x10037:
        body += struct.pack("<I", 0)
    if v > 0x10044:
        body += struct.pack("<IIII", 0, 0x7FFFFFFF, 0, 0)
    if v > 0x10045:
        body += struct.pack("<ff", 0.0, 1.0)
    if v > 0x10048:
        body += struct.pack("<I", 0)
    return body


def rmar_chunk(v: int, colours=(0xFF0000FF, 0xFF00FF00)) -> bytes:
    return obj_chunk(b"RMAR", struct.pack("<II", len(colours), 200) + b"".join(rmar_material(v, c) for c in colours))


def vertex_record(fmt: int, vertices, size: int, count=None) -> bytes:
    """Format, count, primitive 5, usage 0, then the vertex bytes."""
    data = b"".join(vertices)
    n = len(data) // size if count is None else count
    return struct.pack("<IIHH", fmt, n, 5, 0) + data


def index_record(kind: int, indices, count=None, fmt="<H") -> bytes:
    data = b"".join(struct.pack(fmt, i) for i in indices)
    return struct.pack("<IIHH", kind, len(indices) if count is None else count, 5, 0) + data


# A quad in x-y: four float positions with a colour each, two triangles.
QUAD_VERTICES = [struct.pack("<3fI", x, y, 0.0, 0xFFFFFFFF) for x, y in ((0, 0), (1, 0), (1, 1), (0, 1))]
QUAD_INDICES = (0, 1, 2, 0, 2, 3)


def mesh_body(v: int, vbuffers=None, ibuffers=None, materials=None, ranges=None, attachments=None,
              vcount=None, icount=None, rcount=None) -> bytes:
    """The CPolyMesh record: sphere, extent, buffer counts and records, the
    material chunk, the ranges (u16 fields up to 0x10042) and the attachment
    points from 0x10045."""
    vbuffers = [vertex_record(0x101, QUAD_VERTICES, 16)] if vbuffers is None else vbuffers
    ibuffers = [index_record(4, QUAD_INDICES)] if ibuffers is None else ibuffers
    materials = rmar_chunk(v) if materials is None else materials
    # primitive, material, index count, first index, vertex buffer, index buffer, lowest, highest
    ranges = [(5, 0, 3, 0, 0, 0, 0, 2), (5, 1, 3, 3, 0, 0, 0, 3)] if ranges is None else ranges
    body = sg_reals((0.75, 0.5, 0.5, 0.0, 0.5, 0.5, 0.0))
    body += struct.pack("<II", len(vbuffers) if vcount is None else vcount, len(ibuffers) if icount is None else icount)
    body += b"".join(vbuffers) + b"".join(ibuffers) + materials
    body += struct.pack("<I", len(ranges) if rcount is None else rcount)
    field = "<8I" if v > 0x10042 else "<8H"
    body += b"".join(struct.pack(field, *r) for r in ranges)
    if v > 0x10044:
        attachments = [(7, b"hand", (1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 1, 0))] if attachments is None else attachments
        body += struct.pack("<I", len(attachments))
        body += b"".join(struct.pack("<I", i) + obj_string(n) + sg_reals(m) for i, n, m in attachments)
    return body


def cull_body(v: int, cells, cull_ranges, layer=3, ccount=None, rcount=None, **kw) -> bytes:
    """The CLinearCullMesh tail after the mesh: layer, counts, cells (first
    range, range count) and cull ranges (kind, first index, index count,
    material, vertex buffer, index buffer, lowest, highest)."""
    field = "I" if v > 0x10042 else "H"
    body = mesh_body(v, **kw) + struct.pack("<III", layer, len(cells) if ccount is None else ccount,
                                            len(cull_ranges) if rcount is None else rcount)
    body += b"".join(struct.pack("<2" + field, *c) for c in cells)
    return body + b"".join(struct.pack("<8" + field, *r) for r in cull_ranges)


# A 2 x 2 grid of unit quads, one cull range of six indices per cell, cells
# 0 and 3 with material 0, 1 and 2 with material 1.
GRID_VERTICES = [struct.pack("<3fI", x, y, 0.0, 0xFFFFFFFF) for y in range(3) for x in range(3)]
GRID_INDICES = tuple(i for cy in range(2) for cx in range(2) for i in (
    cy * 3 + cx, cy * 3 + cx + 1, cy * 3 + cx + 4, cy * 3 + cx, cy * 3 + cx + 4, cy * 3 + cx + 3))
GRID_CELLS = [(i, 1) for i in range(4)]
GRID_RANGES = [(0, 6 * i, 6, 0 if i in (0, 3) else 1, 0, 0, 0, 8) for i in range(4)]


def grid_cull_body(v: int, cells=GRID_CELLS, ranges=GRID_RANGES, **kw) -> bytes:
    return cull_body(v, cells, ranges, vbuffers=[vertex_record(0x101, GRID_VERTICES, 16)],
                     ibuffers=[index_record(4, GRID_INDICES)], ranges=[(5, 0, 24, 0, 0, 0, 0, 8)], **kw)


def write_mesh_streams(out: str) -> None:
    folder = os.path.join(out, "scene")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, v: int, chunk: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(sg_stream(v, chunk))

    v = SG_NEWEST
    for version in (0x10028, 0x10029, 0x10042, 0x10043, 0x10044, 0x10045):
        put("mesh_%x.qdc" % version, version, obj_chunk(b"MESH", mesh_body(version)))
    put("mesh_newest.qdc", v, obj_chunk(b"MESH", mesh_body(v)))
    put("mesh_1000_vbuffers.qdc", v, obj_chunk(b"MESH", mesh_body(v, vbuffers=[vertex_record(1, [], 12)] * 1000)))
    put("mesh_1001_vbuffers.qdc", v, obj_chunk(b"MESH", mesh_body(v, vbuffers=[vertex_record(1, [], 12)] * 1001)))
    put("mesh_50000_ranges.qdc", v, obj_chunk(b"MESH", mesh_body(v, ranges=[(5, 0, 3, 0, 0, 0, 0, 2)] * 50000)))
    put("mesh_50001_ranges.qdc", v, obj_chunk(b"MESH", mesh_body(v, ranges=[(5, 0, 3, 0, 0, 0, 0, 2)] * 50001)))
    # A thousand records of 300 000 vertices with nothing behind them.
    put("mesh_1000_huge_vbuffers.qdc", v, obj_chunk(b"MESH", mesh_body(
        v, vbuffers=[vertex_record(1, [], 12, count=300000)] * 1000)))
    # Records refused after their header with their data present: 300 001
    # two-float vertices, 0x80000 byte indices. The buffers after them and
    # the rest of the mesh read where they start.
    huge_vertices = vertex_record(3, [b"\0" * (8 * 300001)], 8)
    huge_indices = index_record(1, [0] * 0x80000, fmt="<B")
    put("mesh_refused_buffers.qdc", v, obj_chunk(b"MESH", mesh_body(
        v, vbuffers=[huge_vertices, vertex_record(0x101, QUAD_VERTICES, 16)],
        ibuffers=[huge_indices, index_record(4, QUAD_INDICES)],
        ranges=[(5, 0, 3, 0, 1, 1, 0, 2), (5, 1, 3, 3, 1, 1, 0, 3)])))
    # A material chunk of another class.
    put("mesh_other_materials.qdc", v, obj_chunk(b"MESH", mesh_body(
        v, materials=obj_chunk(b"SGOB", sg_object(v, b"not materials")))))
    for version in (0x10042, v):
        put("licm_%x.qdc" % version, version, obj_chunk(b"LICM", grid_cull_body(version)))
    put("watm_newest.qdc", v, obj_chunk(b"WATM", grid_cull_body(v)))
    # The grid's four cells, then empty ones: no range is owned twice.
    put("licm_64000_cells.qdc", v, obj_chunk(b"LICM", grid_cull_body(v, cells=GRID_CELLS + [(0, 0)] * 63996)))
    put("licm_64001_cells.qdc", v, obj_chunk(b"LICM", grid_cull_body(v, cells=GRID_CELLS + [(0, 0)] * 63997)))
    put("licm_64001_ranges.qdc", v, obj_chunk(b"LICM", grid_cull_body(v, ranges=[GRID_RANGES[0]] * 64001)))
    # A cell past the cull ranges; a cull range past its index buffer.
    put("licm_cell_outside.qdc", v, obj_chunk(b"LICM", grid_cull_body(v, cells=GRID_CELLS[:3] + [(3, 2)])))
    put("licm_range_outside.qdc", v, obj_chunk(b"LICM", grid_cull_body(
        v, ranges=GRID_RANGES[:3] + [(0, 20, 6, 0, 0, 0, 0, 8)])))
    # Two cells owning the same cull range.
    put("licm_cells_share_a_range.qdc", v, obj_chunk(b"LICM", grid_cull_body(v, cells=[(0, 1), (3, 1), (2, 1), (3, 1)])))


# --- polygon shapes (scene-graph streams) -------------------------------------------

def sg_polyshape(v, name, mesh=None, colour=(1, 0.5, 0.25, 1), bands=(1, 4, 100, 144), fade=1.0, speed=2.0,
                 scale=0.5, flags=0, spatial=None, legacy=False, version=None) -> bytes:
    """The CSGPolyShape record after the spatial part: the mesh chunk ("#RES"
    for none), colour r g b a, near out, near in, far in, far out, fade
    value, the fade speed from object version 1, the distance scale from
    0x10011. With version set, per-object versions are on: every chunk
    carries its version word."""
    def chunk(cid, body, ver):
        return obj_chunk(cid, body, None if version is None else ver)
    spatial = dict(spatial or {})
    spatial.setdefault("animator", chunk(b"#RES", b"", 0))
    body = sg_object(v, name, flags=flags) + sg_spatial_fields(v, legacy=legacy, **spatial)
    body += chunk(b"#RES", b"", 0) if mesh is None else mesh
    body += sg_reals(tuple(colour) + tuple(bands) + (fade,), legacy)
    if version:
        body += sg_reals((speed,), legacy)
    if v >= 0x10011:
        body += sg_reals((scale,), legacy)
    return chunk(b"SGPS", body, version)


def write_polyshape_streams(out: str) -> None:
    folder = os.path.join(out, "scene")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, data: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    def versioned(v, chunk):
        return sg_stream(v, b"NFO0" + struct.pack("<I", 0) + chunk)

    # The oldest form: fixed point, no distance scale, no fade speed.
    put("polyshape_10010.qdc", sg_stream(0x10010, sg_polyshape(0x10010, b"old", legacy=True), legacy=True))
    put("polyshape_10011_o0.qdc", versioned(0x10011, sg_polyshape(0x10011, b"v0", version=0)))
    put("polyshape_10011_o1.qdc", versioned(0x10011, sg_polyshape(0x10011, b"v1", version=1, flags=0x2C00)))
    # Object version 2 is refused.
    put("polyshape_o2.qdc", versioned(0x10011, sg_polyshape(0x10011, b"v2", version=2)))
    v = SG_NEWEST
    # A mesh with two attachment points, "hand" found beside the shape and
    # "nowhere" found nowhere.
    attachments = [(1, b"hand", (1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5, 1, 0)), (2, b"nowhere", IDENTITY43)]
    # Float positions, normals, texture coordinates and tangents; the
    # tangents are stored as zero so that a rebuild shows.
    tangent_quad = [struct.pack("<3f3f2f3f", x, y, 0, 0, 0, 1, x, y, 0, 0, 0) for x, y in ((0, 0), (1, 0), (1, 1), (0, 1))]
    mesh = obj_chunk(b"MESH", mesh_body(v, vbuffers=[vertex_record(0x102021, tangent_quad, 44)],
                                        attachments=attachments))
    hand = sg_spatial(v, b"hand", spatial={"matrix": (1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 0, 0)})
    shape = sg_polyshape(v, b"shape", mesh=mesh, spatial={"matrix": (1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 3)})
    put("polyshape_attached.qdc", sg_stream(v, sg_group(v, b"root", [hand, shape])))
    put("polyshape_plain.qdc", sg_stream(v, sg_polyshape(v, b"plain", mesh=obj_chunk(b"MESH", mesh_body(
        v, attachments=[])))))
    # Something that is not a mesh in the mesh's place.
    put("polyshape_not_mesh.qdc", sg_stream(v, sg_polyshape(v, b"odd", mesh=obj_chunk(b"SGOB", sg_object(v, b"x")))))


# --- projectors (scene-graph streams) ------------------------------------------------

def sg_projector(v, name, texture=None, mode=1, fade=(3.0, 2.0), spatial=None, cut=False) -> bytes:
    """The CSGProjector record after the spatial part: the texture chunk
    ("#RES" for none), the mode (1: world decal), the fade start and range
    from 0x10015."""
    spatial = spatial or {"radius": 2.0, "extent": (1, 1, 1)}
    body = sg_object(v, name) + sg_spatial_fields(v, **spatial)
    body += obj_chunk(b"#RES", b"") if texture is None else texture
    if not cut:
        body += struct.pack("<I", mode)
        if v >= 0x10015:
            body += sg_reals(fade)
    return obj_chunk(b"SGPR", body)


def write_projector_streams(out: str) -> None:
    folder = os.path.join(out, "scene")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, v: int, chunk: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(sg_stream(v, chunk))

    texture = obj_chunk(b"TEXT", struct.pack("<I", 0) + obj_string(b"blob.tga"))
    put("projector_mode1_10015.qdc", 0x10015, sg_projector(0x10015, b"blob", texture=texture))
    # Mode 0 before the fade distances, with something else in the texture's place.
    put("projector_mode0_10014.qdc", 0x10014, sg_projector(
        0x10014, b"light", texture=obj_chunk(b"SGOB", sg_object(0x10014, b"x")), mode=0))
    put("projector_cut.qdc", SG_NEWEST, sg_projector(SG_NEWEST, b"cut", cut=True))


# --- animation records in scene streams ----------------------------------------------

def sg_simple_anim(flags: int, channels=(), points=()) -> bytes:
    """A "SANI" chunk: flags, then for each present channel (X, Y, Z spin,
    path, by flag bits 0 to 3) running, value, speed, range and mode, then the
    path's points. channels: (running, value, speed, range, mode) per present
    channel in that order."""
    body = struct.pack("<I", flags)
    for running, value, speed, rng, mode in channels:
        body += bytes([running]) + sg_reals((value, speed, rng)) + struct.pack("<I", mode)
    if flags & 8:
        body += sg_points(points)
    return obj_chunk(b"SANI", body)


def anim_data(v: int, rate: float, frames: int, channels=(), first=0, frame_count=None) -> bytes:
    """An "ANDA" chunk. channels: (name, flags, type, [(target, value)],
    element values frame-major as a flat list of numbers)."""
    body = sg_reals((rate,))
    if v >= 0x10033:
        body += struct.pack("<I", first)
    body += struct.pack("<II", frames if frame_count is None else frame_count, len(channels))
    for name, flags, kind, targets, data in channels:
        body += obj_string(name) + struct.pack("<III", flags, kind, len(targets))
        body += b"".join(obj_string(t) + sg_reals((value,)) for t, value in targets)
        if kind == 0:
            body += b"".join(struct.pack("<I", w) for w in data)
        elif kind <= 5:
            body += sg_reals(data)
    return obj_chunk(b"ANDA", body)


def anim_instance(v: int, name: bytes, clip=None, state=0, mode=0, flags=0, frame=0, fraction=0.0,
                  weight=1.0, speed=1.0, events=()) -> bytes:
    """One instance record inside an "SGAN" chunk; events are (absolute
    frame, name) from 0x10042."""
    body = obj_string(name) + (obj_chunk(b"#RES", b"") if clip is None else clip)
    body += struct.pack("<IIII", state, mode, flags, frame) + sg_reals((fraction, weight, speed))
    if v >= 0x10042:
        body += struct.pack("<I", len(events)) + b"".join(struct.pack("<I", f) + obj_string(n) for f, n in events)
    return body


def sg_anim_node(v, name, children=(), instances=(), auto_hide=0, spatial=None, count=None) -> bytes:
    body = sg_group_body(v, name, children) + sg_spatial_fields(v, **(spatial or {}))
    body += struct.pack("<I", len(instances) if count is None else count) + b"".join(instances)
    if v >= 0x10034:
        body += bytes([auto_hide])
    return obj_chunk(b"SGAN", body)


def write_animation_streams(out: str) -> None:
    folder = os.path.join(out, "scene")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, data: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    v = SG_NEWEST
    at = lambda x, y, z: {"matrix": (1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z)}
    # Animators of every channel, mode and flag case on nodes at known places.
    spin = sg_simple_anim(0x1, [(1, 0.0, 100.0, 90.0, 0)])
    every = sg_simple_anim(0x3F, [(1, 10.0, 20.0, 360.0, 1), (0, 5.0, 4.0, 10.0, 2), (1, 0.0, 1.0, 90.0, 0),
                                  (1, 0.0, 1.0, 2.0, 1)], [(0, 0, 0), (1, 0, 0), (1, 0, 1)])
    one_point = sg_simple_anim(0x8, [(1, 0.0, 1.0, 1.0, 1)], [(7, 7, 7)])
    face_only = sg_simple_anim(0x10)
    odd_mode = sg_simple_anim(0x18, [(0, 0.0, 1.0, 1.0, 7)], [(0, 0, 0), (0, 0, 1), (0, 0, 2)])
    nodes = [sg_node(v, b"spin", spatial={"animator": spin}),
             sg_node(v, b"every", spatial={"animator": every}),
             sg_node(v, b"one_point", spatial=dict(at(1, 2, 3), animator=one_point)),
             sg_node(v, b"face_only", spatial=dict(at(0, 5, 0), animator=face_only)),
             sg_node(v, b"odd_mode", spatial={"animator": odd_mode})]
    put("anim_simple.qdc", sg_stream(v, sg_group(v, b"root", nodes)))
    put("anim_simple_5001_points.qdc", sg_stream(v, sg_node(v, b"n", spatial={
        "animator": sg_simple_anim(0x8, [(1, 0.0, 1.0, 1.0, 1)], [(0, 0, 0)] * 5001)})))

    # Clips: a position, a rotation and one channel of each other type;
    # V 0x10032 has no first-frame field.
    def typed_channels(frames):
        return [(b"POSITION", 1, 3, [(b"bone", 0.5)], [float(f) for f in range(frames) for _ in range(3)]),
                (b"ROTATION", 2, 4, [(b"bone", 0.0)], [0, 0, 0, 1] * frames),
                (b"RAW", 0, 0, [(b"bone", 0.0)], list(range(frames))),
                (b"F", 1, 1, [(b"bone", 0.0)], [1.0] * frames),
                (b"V2", 1, 2, [(b"bone", 0.0)], [1.0, 2.0] * frames),
                (b"V4", 1, 5, [(b"bone", 0.0)], [1.0, 2.0, 3.0, 4.0] * frames),
                (b"NODATA", 1, 6, [(b"bone", 0.0)], [])]
    put("anim_data_10032.qdc", sg_stream(0x10032, anim_data(0x10032, 30.0, 3, typed_channels(3))))
    put("anim_data_10033.qdc", sg_stream(0x10033, anim_data(0x10033, 30.0, 3, typed_channels(3), first=120)))
    put("anim_data_newest.qdc", sg_stream(v, anim_data(v, 30.0, 3, typed_channels(3), first=7)))
    frames = lambda n: anim_data(v, 30.0, n, [(b"F", 1, 1, [(b"t", 0.0)], [0.0] * n)])
    put("anim_data_18000.qdc", sg_stream(v, frames(18000)))
    put("anim_data_18001.qdc", sg_stream(v, frames(18001)))
    put("anim_data_1001_channels.qdc", sg_stream(v, anim_data(v, 30.0, 0, [(b"c", 1, 1, [], [])] * 1001)))
    put("anim_data_1001_targets.qdc", sg_stream(v, anim_data(v, 30.0, 0, [(b"c", 1, 1, [(b"t", 0.0)] * 1001, [])])))
    # A block larger than the stream: refused before it is allocated.
    put("anim_data_huge_block.qdc", sg_stream(v, anim_data(v, 30.0, 18000, [(b"c", 1, 5, [(b"t", 0.0)] * 1000, [])])))

    # Animated nodes: a bone moved along X by a 5-frame clip starting at
    # absolute frame 100 with events at 101 and 103, an instance without a
    # clip, auto-hide on.
    clip = anim_data(v, 10.0, 5, [(b"POSITION", 1, 3, [(b"bone", 0.0)],
                                   [c for f in range(5) for c in (float(f), 0.0, 0.0)])], first=100)
    bone = sg_node(v, b"bone", spatial=at(0, 1, 0))

    def rig(version, frame=1, fraction=0.25, auto_hide=1):
        bone = sg_node(version, b"bone", spatial=at(0, 1, 0))
        walk = anim_instance(version, b"walk", clip, state=1, mode=0, flags=0x11, frame=frame, fraction=fraction,
                             weight=0.5, speed=2.0, events=[(101, b"step"), (103, b"land")])
        empty = anim_instance(version, b"empty", None, state=0, mode=1, flags=0)
        return sg_stream(version, sg_anim_node(version, b"rig", [bone], [walk, empty], auto_hide=auto_hide))
    put("anim_node_newest.qdc", rig(v))
    put("anim_node_10041.qdc", rig(0x10041))
    put("anim_node_10033.qdc", rig(0x10033))
    # A stored frame and fraction outside the clip.
    put("anim_node_bad_frame.qdc", rig(v, frame=100, fraction=7.5))
    # Events outside first frame .. first frame + count are dropped.
    edge = anim_instance(v, b"edge", clip, events=[(99, b"before"), (100, b"first"), (105, b"last"), (106, b"after")])
    put("anim_node_event_range.qdc", sg_stream(v, sg_anim_node(v, b"rig", [bone], [edge])))
    put("anim_node_10001_instances.qdc", sg_stream(v, sg_anim_node(v, b"rig", [], [], count=10001)))
    # A clip whose record fails fails its node.
    bad_clip = anim_data(v, 10.0, 18001, [])
    put("anim_node_bad_clip.qdc", sg_stream(v, sg_anim_node(v, b"rig", [bone], [anim_instance(v, b"x", bad_clip)])))


# --- the sample walker ----------------------------------------------------------------

# Seven bones: name, parent, rest translation. The clips are sampled at 30
# frames a second from the curves below; looping clips repeat their first
# frame last.
WALKER_BONES = [(b"hips", None, (0, 1.0, 0)), (b"spine", b"hips", (0, 0.3, 0)), (b"head", b"spine", (0, 0.45, 0)),
                (b"arm_l", b"spine", (-0.25, 0.35, 0)), (b"arm_r", b"spine", (0.25, 0.35, 0)),
                (b"leg_l", b"hips", (-0.12, 0, 0)), (b"leg_r", b"hips", (0.12, 0, 0))]


def quat_about(axis: int, degrees: float):
    half = math.radians(degrees) / 2
    q = [0.0, 0.0, 0.0, math.cos(half)]
    q[axis] = math.sin(half)
    return tuple(q)


def walker_idle(i: int):
    """60 frames: the spine sways 3 degrees about Z, the hips bob 0.02."""
    phase = 2 * math.pi * i / 59
    return {b"hips": (0, 1.0 + 0.02 * math.sin(phase), 0)}, {b"spine": quat_about(2, 3 * math.sin(phase))}


def walker_walk(i: int):
    """30 frames: legs +-30 and arms -+20 degrees about X, hips bobbing 0.03."""
    phase = 2 * math.pi * i / 29
    s = math.sin(phase)
    return ({b"hips": (0, 1.0 + 0.03 * math.cos(2 * phase), 0)},
            {b"leg_l": quat_about(0, 30 * s), b"leg_r": quat_about(0, -30 * s),
             b"arm_l": quat_about(0, -20 * s), b"arm_r": quat_about(0, 20 * s)})


def walker_wave(i: int):
    """30 frames: the right arm to 150 degrees about Z and back."""
    return {}, {b"arm_r": quat_about(2, 150 * math.sin(math.pi * i / 29))}


def walker_clip(v: int, frames: int, curve) -> bytes:
    positions, rotations = curve(0)
    channels = []
    for name, flags, kind, keys, index in ((b"POSITION", 1, 3, sorted(positions), 0),
                                           (b"ROTATION", 2, 4, sorted(rotations), 1)):
        if not keys:
            continue
        data = [c for f in range(frames) for k in keys for c in curve(f)[index][k]]
        channels.append((name, flags, kind, [(k, 0.0) for k in keys], data))
    return anim_data(v, 30.0, frames, channels)


def walker_stream(v=SG_NEWEST) -> bytes:
    def bone(name):
        parent_rest = next(b for b in WALKER_BONES if b[0] == name)[2]
        children = [bone(b[0]) for b in WALKER_BONES if b[1] == name]
        return sg_node(v, name, children, spatial={"matrix": (1, 0, 0, 0, 1, 0, 0, 0, 1) + tuple(parent_rest)})
    idle = anim_instance(v, b"idle", walker_clip(v, 60, walker_idle), state=1, mode=0, flags=0x11)
    walk = anim_instance(v, b"walk", walker_clip(v, 30, walker_walk), mode=0, flags=0x10,
                         events=[(0, b"footstep"), (15, b"footstep")])
    wave = anim_instance(v, b"wave", walker_clip(v, 30, walker_wave), mode=1)
    return sg_stream(v, sg_anim_node(v, b"walker", [bone(b"hips")], [idle, walk, wave]))


def write_walker(out: str) -> None:
    folder = os.path.join(out, "scene")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "walker.qdc"), "wb") as f:
        f.write(walker_stream())


# --- static collision ("STCO", "TRAR") ----------------------------------------------

def _f32(x: float) -> float:
    return struct.unpack("<f", struct.pack("<f", x))[0]


def stco_plane(a, b, c):
    """The plane as the engine computes it in single precision, signed zeros
    and all: n = unit((B - A) x (C - A)), d = -(n . A)."""
    u = [_f32(b[i] - a[i]) for i in range(3)]
    w = [_f32(c[i] - a[i]) for i in range(3)]
    n = [_f32(_f32(u[1] * w[2]) - _f32(u[2] * w[1])), _f32(_f32(u[2] * w[0]) - _f32(u[0] * w[2])),
         _f32(_f32(u[0] * w[1]) - _f32(u[1] * w[0]))]
    length = _f32(math.sqrt(_f32(_f32(_f32(n[0] * n[0]) + _f32(n[1] * n[1])) + _f32(n[2] * n[2]))))
    inv = _f32(1.0 / length)
    n = [_f32(x * inv) for x in n]
    d = -_f32(_f32(_f32(n[0] * a[0]) + _f32(n[1] * a[1])) + _f32(n[2] * a[2]))
    return n + [d]


# Two triangles on y = 0 sharing the edge (0, 0, 1)-(1, 0, 0): edge 1 of the
# first, edge 0 of the second.
STCO_TRIANGLES = [((0, 0, 0), (0, 0, 1), (1, 0, 0), (-1, 1, -1)), ((1, 0, 0), (0, 0, 1), (1, 0, 1), (0, -1, -1))]
STCO_NO_NEIGHBOURS = [(a, b, c, (-1, -1, -1)) for a, b, c, _ in STCO_TRIANGLES]


def stco_triangle(v, tri, legacy=False, flags=1, user=7, surface=3) -> bytes:
    a, b, c, nb = tri
    body = struct.pack("<I", flags) + sg_reals(a + b + c, legacy)
    if v >= 0x10021:
        body += struct.pack("<3i", *nb)
    return body + sg_reals(stco_plane(a, b, c), legacy) + struct.pack("<II", user, surface)


def stco_triangle_array(v, tris, count=None, element=136, legacy=False) -> bytes:
    body = struct.pack("<II", len(tris) if count is None else count, element)
    return obj_chunk(b"TRAR", body + b"".join(stco_triangle(v, t, legacy) for t in tris))


def stco_key(ix, iy, iz, bits=(12, 8, 12)) -> int:
    key = ix << (bits[1] + bits[2]) if bits[0] else 0
    key |= iy << bits[2] if bits[1] else 0
    return key | (iz if bits[2] else 0)


def stco_body_record(kind, dims, pos, flags=0x150) -> bytes:
    """size (from itself to the end), kind, dimensions, then the body's own
    record: flags, group 1, material 0, an unturned transform at pos."""
    record = struct.pack("<III", flags, 1, 0) + sg_reals((1, 0, 0, 0, 1, 0, 0, 0, 1) + pos)
    rest = bytes([kind]) + sg_reals(dims) + record
    return struct.pack("<I", 4 + len(rest)) + rest


def stco_body(v, legacy=False, wrap=True, cells=None, indices=(0, 1, 1), buckets=4, bits=(12, 8, 12),
              cell_size=5.0, offset=(10240.0, 640.0, 10240.0), tris=None, trar=None, convexes=None, bodies=None,
              counts=None, wrap_box=(-500, -20, -500, 500, 20, 500)) -> bytes:
    """The "STCO" record of content version v. counts overrides the stored
    cells, indices, buckets and (before 0x10026) triangles counts."""
    if tris is None:
        tris = STCO_TRIANGLES if v >= 0x10021 else STCO_NO_NEIGHBOURS
    if cells is None:
        cells = [(stco_key(2048, 128, 2048, bits), 0, 2, 0, [0]), (stco_key(2049, 128, 2048, bits), 2, 0, 1, [])]
    if convexes is None:
        corners = [(0, 2, 0), (2, 2, 0), (2, 2, 2), (0, 2, 2)]
        normals = [(0, 0, -1), (1, 0, 0), (0, 0, 1), (-1, 0, 0)]
        convexes = [((0, 1, 0, -2), 3, 4, list(zip(corners, normals)))]
    if bodies is None:
        bodies = [stco_body_record(0, (0.5, 0.5, 0.5), (2, 1, 2)), stco_body_record(1, (1, 1, 1), (5, 1, 5))]
    n_cells, n_indices, n_buckets, n_tris = counts or (len(cells), len(indices), buckets, len(tris))
    out = b""
    if v > 0x10047:
        out += bytes([1 if wrap else 0])
        if wrap:
            out += sg_reals(wrap_box, legacy)
    out += struct.pack("<I", n_cells)
    if v < 0x10026:
        out += struct.pack("<I", n_tris)
    out += struct.pack("<II", n_indices, n_buckets)
    mask = 1
    while mask < buckets:
        mask <<= 1
    mask -= 1
    if v > 0x10034:
        out += struct.pack("<3I", *bits) + sg_reals((cell_size,) * 3 + tuple(offset), legacy)
    elif v > 0x10021:
        out += sg_reals((cell_size,), legacy)
    chains = [0] * buckets
    for cell in cells:
        chains[cell[0] & mask] += 1
    out += struct.pack("<%dI" % buckets, *chains)
    for key, first, count, extra, convex in cells:
        out += struct.pack("<4I", key, first, count, extra)
        if v > 0x10046:
            out += struct.pack("<I", len(convex)) + b"".join(struct.pack("<I", i) for i in convex)
    if v < 0x10026:
        out += b"".join(stco_triangle(v, t, legacy) for t in tris)
    else:
        out += stco_triangle_array(v, tris, legacy=legacy) if trar is None else trar
    out += b"".join(struct.pack("<I", i) for i in indices)
    if v >= 0x10036:
        out += sg_reals((0, -5, 0, 10, 5, 5), legacy)
    if v > 0x10046:
        out += struct.pack("<I", len(convexes))
        for plane, material, flags, points in convexes:
            out += sg_reals(plane, legacy) + struct.pack("<III", material, flags, len(points))
            out += b"".join(sg_reals(p + n, legacy) for p, n in points)
        out += struct.pack("<I", len(bodies)) + b"".join(bodies)
    return out


def stco_box_faces(lo, hi):
    """The six outward faces of a box as convex records (plane, material 5,
    flags 0, corners with their outward edge normals)."""
    faces = []
    for axis in range(3):
        for sign in (-1, 1):
            n = [0, 0, 0]
            n[axis] = sign
            u, w = (axis + 1) % 3, (axis + 2) % 3
            if sign < 0:
                u, w = w, u
            c = [0, 0, 0]
            c[axis] = hi[axis] if sign > 0 else lo[axis]
            corners = []
            for a, b in ((0, 0), (1, 0), (1, 1), (0, 1)):
                p = list(c)
                p[u] = hi[u] if a else lo[u]
                p[w] = hi[w] if b else lo[w]
                corners.append(tuple(p))
            normals = []
            for k in range(4):
                e = [corners[(k + 1) % 4][i] - corners[k][i] for i in range(3)]
                m = (e[1] * n[2] - e[2] * n[1], e[2] * n[0] - e[0] * n[2], e[0] * n[1] - e[1] * n[0])
                length = math.sqrt(sum(x * x for x in m))
                normals.append(tuple(x / length for x in m))
            d = -sum(n[i] * c[i] for i in range(3))
            faces.append((tuple(n) + (d,), 5, 0, list(zip(corners, normals))))
    return faces


def stco_queries(v) -> bytes:
    """A grid of 5-unit cells whose wrap region runs 0..100 on x only: a
    triangle at x = 0.2 in the first cell, one filed in the five cells from
    x = 20 to 45, two alike in the cell from x = 60 (a line down through them
    crosses both at one fraction) and a box of six convex faces in the cell
    from x = 80."""
    def key(ix):
        return stco_key(2048 + ix, 128, 2048)
    tris = [((0.2, 0, 0.2), (0.2, 0, 1), (1, 0, 0.2), (-1, -1, -1)),
            ((20.5, 0, 1), (20.5, 0, 4), (44.5, 0, 1), (-1, -1, -1)),
            ((60.5, 0, 1), (60.5, 0, 4), (64.5, 0, 1), (-1, -1, -1)),
            ((60.5, 0, 1), (60.5, 0, 4), (64.5, 0, 1), (-1, -1, -1))]
    cells = [(key(0), 0, 1, 0, [])] + [(key(4 + i), 1, 1, 0, []) for i in range(5)]
    cells += [(key(12), 2, 2, 0, []), (key(16), 4, 0, 0, list(range(6)))]
    return stco_body(v, cells=cells, indices=(0, 1, 2, 3), buckets=16, tris=tris,
                     convexes=stco_box_faces((80.5, 0.5, 1), (84.5, 4.5, 4)), bodies=[],
                     wrap_box=(0, 0, 0, 100, 0, 0))


def write_static_collisions(out: str) -> None:
    """Each static collision twice: as a bare object stream (<name>.stco) and
    held by a collision node of a scene (<name>.qdc)."""
    folder = os.path.join(out, "collision")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, v: int, body: bytes, legacy=False) -> None:
        chunk = obj_chunk(b"STCO", body)
        with open(os.path.join(folder, name + ".stco"), "wb") as f:
            f.write(sg_stream(v, chunk, legacy))
        with open(os.path.join(folder, name + ".qdc"), "wb") as f:
            f.write(sg_stream(v, obj_chunk(b"SGCO", sg_object(v, b"collision") + chunk), legacy))

    for v in (0x10020, 0x10025, 0x10030, 0x10035, 0x10046, 0x10047, 0x10049):
        one_cell = v < 0x10035
        # Without a grid of their own the cells are the default plane grid's.
        cells = [(stco_key(780, 0, 780, (16, 0, 16)), 0, 2, 0, [0])] if one_cell else None
        put("stco_%x" % v, v, stco_body(v, cells=cells, indices=(0, 1) if one_cell else (0, 1, 1)))
    # Legacy 16.16 reals: the cell size 1.5 is stored as 0x00018000.
    legacy = 0x10030
    put("stco_legacy", legacy, stco_body(legacy, legacy=True, cell_size=1.5,
                                         cells=[(stco_key(780, 0, 780, (16, 0, 16)), 0, 2, 0, [])],
                                         indices=(0, 1)), legacy=True)
    v = SG_NEWEST
    # A smooth box of dimensions (1, 2, 3), a body of unknown kind 5 (passed
    # over by its size) and a capsule.
    put("stco_bodies", v, stco_body(v, bodies=[stco_body_record(2, (1, 2, 3), (0, 0, 0)),
                                               stco_body_record(5, (1, 1, 1), (0, 0, 0)),
                                               stco_body_record(4, (0.5, 1, 0.5), (1, 0, 1))]))
    put("stco_queries", v, stco_queries(v))
    # The physics' floor: two triangles on y = 0 over -20..20 in x and z,
    # filed in every 5-unit cell they cross (and the row of cells below).
    floor = [((-20, 0, -20), (-20, 0, 20), (20, 0, -20), (-1, 1, -1)),
             ((20, 0, -20), (-20, 0, 20), (20, 0, 20), (0, -1, -1))]
    floor_cells = [(stco_key(2048 + ix, 128 + iy, 2048 + iz), 0, 2, 0, [])
                   for ix in range(-4, 4) for iy in (-1, 0) for iz in range(-4, 4)]
    put("stco_floor", v, stco_body(v, wrap=False, tris=floor, cells=floor_cells, indices=(0, 1), buckets=256,
                                   convexes=[], bodies=[]))
    bad = {
        "cells_200001": dict(counts=(200001, 3, 4, 2)),
        "indices_600001": dict(counts=(2, 600001, 4, 2)),
        "buckets_262145": dict(counts=(2, 3, 262145, 2)),
        "triangles_0": dict(trar=stco_triangle_array(v, STCO_TRIANGLES, count=0)),
        "triangles_100001": dict(trar=stco_triangle_array(v, STCO_TRIANGLES, count=100001)),
        "element_23": dict(trar=stco_triangle_array(v, STCO_TRIANGLES, element=23)),
        "element_1025": dict(trar=stco_triangle_array(v, STCO_TRIANGLES, element=1025)),
        "run_past_indices": dict(cells=[(stco_key(2048, 128, 2048), 1, 2, 1, [0])]),
        "index_past_triangles": dict(indices=(0, 1, 2)),
        "convex_past_convexes": dict(cells=[(stco_key(2048, 128, 2048), 0, 2, 0, [1])]),
        # Cells whose inverse size, or whose offset in cells, is no number.
        "cell_size_subnormal": dict(cell_size=2.3e-41),
        "offset_in_cells_infinite": dict(cell_size=1e-10, offset=(3e38, 640.0, 10240.0)),
    }
    for name, kw in bad.items():
        put("stco_bad_" + name, v, stco_body(v, **kw))


# --- cullers in scene streams ---------------------------------------------------------

def sg_crate(v, name, at, radius=0.5, legacy=False) -> bytes:
    """A spatial leaf whose sphere (centre 0) stands at `at`."""
    matrix = (1, 0, 0, 0, 1, 0, 0, 0, 1) + tuple(at)
    return sg_spatial(v, name, spatial={"radius": radius, "matrix": matrix, "legacy": legacy})


def sg_grid(v, name, children, bounds=((0, 0, 0), (40, 4, 40)), origin=(0, 0, 0), width=4, depth=4,
            scale=(0.1, 0.1), flags=(), boxes=None, table=None, count=None, legacy=False) -> bytes:
    """The "SGG2" record: the group, bounds, origin, width, depth, scales,
    the cell count, per cell its flag word and (from 0x10014) its box, then
    (from 0x10016) the index table."""
    cells = len(flags) if count is None else count
    body = sg_group_body(v, name, children)
    body += sg_reals(tuple(bounds[0]) + tuple(bounds[1]) + tuple(origin), legacy)
    body += struct.pack("<II", width, depth) + sg_reals(scale, legacy) + struct.pack("<I", cells)
    for i, f in enumerate(flags):
        body += struct.pack("<I", f)
        if v >= 0x10014:
            lo, hi = boxes[i] if boxes else ((0, 0, 0), (0, 0, 0))
            body += sg_reals(tuple(lo) + tuple(hi), legacy)
    if v >= 0x10016:
        body += b"".join(struct.pack("<i", t) for t in (table if table is not None else range(len(flags))))
    return obj_chunk(b"SGG2", body)


def box_planes(lo, hi):
    """The six inward planes (normal, d) of an axis-aligned box."""
    return [((1, 0, 0), -lo[0]), ((-1, 0, 0), hi[0]), ((0, 1, 0), -lo[1]), ((0, -1, 0), hi[1]),
            ((0, 0, 1), -lo[2]), ((0, 0, -1), hi[2])]


def sg_portals(v, name, children, cells, links, planes, portals, counts=None) -> bytes:
    """The "SGPC" record: the group, four counts, cells (first link, link
    count, plane count, first plane or portal, flags), links, planes
    (normal, d) and portals (four corners)."""
    counts = counts or (len(cells), len(links), len(planes), len(portals))
    body = sg_group_body(v, name, children) + struct.pack("<IIII", *counts)
    body += b"".join(struct.pack("<HHHHI", *c) for c in cells)
    body += b"".join(struct.pack("<H", link) for link in links)
    body += b"".join(sg_reals(tuple(n) + (d,)) for n, d in planes)
    body += b"".join(sg_reals(tuple(x for corner in q for x in corner)) for q in portals)
    return obj_chunk(b"SGPC", body)


PORTAL = 0x1000


def portal_rooms(three: bool):
    """Room A (z -10..0) and room B (z 0..10), 10 wide and 4 high; with
    `three` a room C (z 10..20) behind B. Two rooms: one portal (x -1..1,
    y 1..3 at z 0). Three rooms: A and B joined by two portals (x -3..-1
    and 1..3), B and C by a third (x -1..1 at z 10)."""
    rooms = [((-5, 0, -10), (5, 4, 0)), ((-5, 0, 0), (5, 4, 10))]
    if three:
        rooms.append(((-5, 0, 10), (5, 4, 20)))
    quad = lambda x0, x1, z: ((x0, 1, z), (x1, 1, z), (x1, 3, z), (x0, 3, z))
    if three:
        portals = [quad(-3, -1, 0), quad(1, 3, 0), quad(-1, 1, 10)]
        joins = [(0, 1), (0, 1), (1, 2)]
    else:
        portals = [quad(-1, 1, 0)]
        joins = [(0, 1)]
    planes, cells, links = [], [], []
    room_links = [[len(rooms) + p for p, j in enumerate(joins) if r in j] for r in range(len(rooms))]
    for r, (lo, hi) in enumerate(rooms):
        cells.append((len(links), len(room_links[r]), 6, len(planes), 0))
        links += room_links[r]
        planes += box_planes(lo, hi)
    for p, j in enumerate(joins):
        cells.append((len(links), 2, 0, p, PORTAL))
        links += list(j)
    return cells, links, planes, portals


def write_culler_streams(out: str) -> None:
    folder = os.path.join(out, "scene")
    os.makedirs(folder, exist_ok=True)

    def put(name: str, data: bytes) -> None:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    # Grid: 4 x 4 cells of 10 units. "a" in cell 0, "b" at position 9,
    # "edge" just below origin.x (column 0), "far" outside the grid.
    def crates(v, legacy=False):
        return [sg_crate(v, b"a", (5, 1, 5), legacy=legacy), sg_crate(v, b"b", (15, 1, 25), legacy=legacy),
                sg_crate(v, b"edge", (-0.5, 1, 5), legacy=legacy), sg_crate(v, b"far", (-50, 1, 5), legacy=legacy)]
    old = 0x10013
    put("grid_10013.qdc", sg_stream(old, sg_grid(old, b"grid", crates(old, True), flags=[0] * 16, legacy=True),
                                    legacy=True))
    boxes = [((x * 10, 0, z * 10), (x * 10 + 10, 4, z * 10 + 10)) for z in range(4) for x in range(4)]
    v = 0x10014
    put("grid_10014.qdc", sg_stream(v, sg_grid(v, b"grid", crates(v), flags=[0x100] * 16, boxes=boxes)))
    # The table turns position 0 to cell 15, and position 9 to none.
    v = 0x10016
    table = [15] + list(range(1, 9)) + [-1] + list(range(10, 15)) + [0]
    put("grid_10016.qdc", sg_stream(v, sg_grid(v, b"grid", crates(v), flags=[0x100, 2] + [0] * 14, boxes=boxes,
                                               table=table)))
    put("grid_25000_cells.qdc", sg_stream(old, sg_grid(old, b"grid", (), flags=[0] * 25000)))
    put("grid_25001_cells.qdc", sg_stream(old, sg_grid(old, b"grid", (), flags=[0] * 25001)))
    put("grid_cut.qdc", sg_stream(old, sg_grid(old, b"grid", (), flags=[0] * 4, count=5)))
    # 100 x 100 positions over 4 cells, and centres no grid holds.
    v = SG_NEWEST
    nan, huge = float("nan"), 1e30
    odd = [sg_crate(v, b"past", (55, 1, 55)), sg_crate(v, b"nan", (nan, 1, 5)), sg_crate(v, b"huge", (huge, 1, huge)),
           sg_crate(v, b"low", (-huge, 1, -huge)), sg_crate(v, b"in", (5, 1, 5))]
    put("grid_past_cells.qdc", sg_stream(v, sg_grid(v, b"grid", odd, width=100, depth=100, flags=[0] * 4,
                                                    boxes=boxes[:4], table=range(4))))

    # Portals: two rooms with a crate in each, one in both and one outside;
    # three rooms.
    def room_crates(three):
        c = [sg_crate(v, b"in_a", (0, 1, -5)), sg_crate(v, b"in_b", (0, 1, 5)),
             sg_crate(v, b"both", (0, 1, 0), radius=1.0), sg_crate(v, b"away", (50, 1, 0))]
        return c + ([sg_crate(v, b"in_c", (0, 1, 15))] if three else [])
    for three, name in ((False, "portal_two_rooms.qdc"), (True, "portal_three_rooms.qdc")):
        cells, links, planes, portals = portal_rooms(three)
        put(name, sg_stream(v, sg_portals(v, b"rooms", room_crates(three), cells, links, planes, portals)))
    cells, links, planes, portals = portal_rooms(False)
    bad = {
        "link_target": dict(links=links[:-1] + [3]),
        "link_run": dict(cells=[cells[0], cells[1], (2, 3, 0, 0, PORTAL)]),
        "plane_run": dict(cells=[cells[0], (1, 1, 6, 7, 0), cells[2]]),
        "portal_index": dict(cells=[cells[0], cells[1], (2, 2, 0, 1, PORTAL)]),
    }
    for key, kw in bad.items():
        parts = dict(cells=cells, links=links, planes=planes, portals=portals)
        parts.update(kw)
        put("portal_bad_%s.qdc" % key, sg_stream(v, sg_portals(v, b"rooms", [], **parts)))
    put("portal_10001_links.qdc", sg_stream(v, sg_portals(v, b"rooms", [], cells, [0] * 10001, planes, portals)))


# --- the game's collision triangles ("_sta") ------------------------------------------

def write_app_triangles(out: str) -> None:
    """collision/app_triangles.sta: the game's triangle array as a bare object
    stream: count, element size 136, then each triangle's fields followed by
    its app value."""
    folder = os.path.join(out, "collision")
    os.makedirs(folder, exist_ok=True)
    v = SG_NEWEST
    values = (0x11223344, 0xA5A5A5A5)
    body = struct.pack("<II", len(STCO_TRIANGLES), 136)
    for tri, value in zip(STCO_TRIANGLES, values):
        body += stco_triangle(v, tri) + struct.pack("<I", value)
    with open(os.path.join(folder, "app_triangles.sta"), "wb") as f:
        f.write(sg_stream(v, obj_chunk(b"_sta", body)))
    # The query collision with the game's array as its triangles, held by a
    # collision node of a scene.
    stco = obj_chunk(b"STCO", stco_body(v, trar=obj_chunk(b"_sta", body)))
    with open(os.path.join(folder, "stco_app_triangles.qdc"), "wb") as f:
        f.write(sg_stream(v, obj_chunk(b"SGCO", sg_object(v, b"collision") + stco)))


def main() -> int:
    out = sys.argv[1] if len(sys.argv) > 1 else "fixtures"
    os.makedirs(out, exist_ok=True)
    write_archives(out)
    write_compressed_streams(out)
    write_object_streams(out)
    write_database_streams(out)
    write_import_archives(out)
    write_console_sources(out)
    write_tile_maps(out)
    write_collision_slots(out)
    write_images(out)
    write_pngs(out)
    write_sounds(out)
    write_scene_streams(out)
    write_mesh_streams(out)
    write_polyshape_streams(out)
    write_projector_streams(out)
    write_animation_streams(out)
    write_walker(out)
    write_static_collisions(out)
    write_culler_streams(out)
    write_app_triangles(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())

