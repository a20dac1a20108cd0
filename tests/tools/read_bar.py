#!/usr/bin/env python3
"""Independent reader of ".bar" archives (standard library only: struct, zlib).

It checks what the project's packer writes without sharing any of its code:

  read_bar.py list ARCHIVE                  print the entries
  read_bar.py check-tool BARPACK            pack a scratch tree with the tool
                                            and compare every entry
  read_bar.py check-content CONTENT DATA [GENERATED]
                                            compare the content build's
                                            archives and db.qdc with data/
                                            (and the entries it writes
                                            itself, GENERATED/<archive>/)

Exit status 0 when everything matches; the first mismatch is printed.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIGNATURE = 0x6C2A5D04
CONTAINER_VERSION = 0x00010000
BAR_MAGIC = 0x42415243  # "CRAB"
BAR_VERSION = 1
END_TAG = b"CAOE"
MAX_ENTRIES = 8192
DB_MAGIC = 0xDA7ABA5E
DB_VERSION = 0x10000

ARCHIVES = ["data", "missions", "cutscenes", "shaders", "frontend", "objects"]
COMPRESSED_SUFFIXES = (".hxx", ".inl", ".csv")


class BarError(Exception):
    pass


def unqdzp(stored: bytes) -> bytes:
    if len(stored) < 12 or stored[:4] != b"QdZP":
        raise BarError("compressed entry without a QdZP header")
    size, packed = struct.unpack_from("<II", stored, 4)
    if 12 + packed != len(stored):
        raise BarError("QdZP compressed size %d does not fill the entry (%d)" % (packed, len(stored) - 12))
    payload = zlib.decompress(stored[12:])
    if len(payload) != size:
        raise BarError("QdZP size %d, inflated %d" % (size, len(payload)))
    return payload


def read_bar(data: bytes):
    """Entries in table order as (name, payload, compressed), checking both the
    format and what the packer promises on top of it: entries stored back to
    back in table order from the header on, names in folded order, the skipped
    word zero."""
    if len(data) < 16 + 4 + 8:
        raise BarError("too short for an archive")
    sig, cver, magic, ver = struct.unpack_from("<IIII", data, 0)
    if (sig, cver, magic, ver) != (SIGNATURE, CONTAINER_VERSION, BAR_MAGIC, BAR_VERSION):
        raise BarError("bad header %08x %08x %08x %d" % (sig, cver, magic, ver))
    table, tag = struct.unpack_from("<I4s", data, len(data) - 8)
    if tag != END_TAG:
        raise BarError("no CAOE end tag")
    if table + 4 > len(data) - 8:
        raise BarError("table offset past the end")
    (count,) = struct.unpack_from("<I", data, table)
    if count == 0 or count > MAX_ENTRIES:
        raise BarError("entry count %d" % count)
    pos = table + 4
    expected_offset = 16
    entries = []
    for _ in range(count):
        offset, size, flag, name_len = struct.unpack_from("<IIBH", data, pos)
        pos += 11
        if name_len < 2 or name_len >= 0x7FFF:
            raise BarError("name length %d" % name_len)
        raw = data[pos:pos + name_len]
        pos += name_len
        if len(raw) != name_len or raw[-1] != 0 or 0 in raw[:-1]:
            raise BarError("name not ended by its only NUL")
        (skipped,) = struct.unpack_from("<I", data, pos)
        pos += 4
        name = raw[:-1].decode("utf-8")
        if skipped != 0:
            raise BarError("%s: skipped word %08x, packer writes 0" % (name, skipped))
        if size & 0x80000000 or size > 0x10000000:
            raise BarError("%s: stored size %08x" % (name, size))
        if offset != expected_offset or offset + size > table:
            raise BarError("%s: at %d, expected %d" % (name, offset, expected_offset))
        expected_offset = offset + size
        stored = data[offset:offset + size]
        entries.append((name, unqdzp(stored) if flag else stored, flag != 0))
    if expected_offset != table:
        raise BarError("gap before the table")
    if pos != len(data) - 8:
        raise BarError("bytes between the table and the trailer")
    keys = [fold(name) for name, _, _ in entries]
    if keys != sorted(keys) or len(set(keys)) != len(keys):
        raise BarError("names not in order or not unique")
    return entries


def fold(name: str) -> bytes:
    return name.replace("\\", "/").lower().encode("utf-8")


def folder_files(folder: str, prefix: str = ""):
    """name -> bytes of what the packer takes from the folder: regular files,
    no links, nothing whose name starts with '.'."""
    out = {}
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames[:] = [d for d in dirnames
                       if not d.startswith(".") and not os.path.islink(os.path.join(dirpath, d))]
        for f in filenames:
            path = os.path.join(dirpath, f)
            if f.startswith(".") or os.path.islink(path) or not os.path.isfile(path):
                continue
            rel = os.path.relpath(path, folder).replace(os.sep, "/")
            with open(path, "rb") as fh:
                out[prefix + "/" + rel if prefix else rel] = fh.read()
    return out


def compare(archive_path: str, expected: dict, compressed_suffixes) -> None:
    with open(archive_path, "rb") as fh:
        entries = read_bar(fh.read())
    got = {name: payload for name, payload, _ in entries}
    if set(got) != set(expected):
        raise BarError("%s: entries %s, expected %s" % (archive_path, sorted(got), sorted(expected)))
    for name, payload, compressed in entries:
        if payload != expected[name]:
            raise BarError("%s: bytes of %s differ" % (archive_path, name))
        want = name.lower().endswith(compressed_suffixes)
        if compressed != want:
            raise BarError("%s: %s compressed=%s" % (archive_path, name, compressed))


def write(path: str, data: bytes) -> None:
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as fh:
        fh.write(data)


def check_tool(barpack: str) -> None:
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "src")
        ios = os.path.join(tmp, "ios")
        write(os.path.join(src, "readme.txt"), b"plain\r\ntext\n")
        write(os.path.join(src, "Shaders", "Basic.VSH"), bytes(range(256)) * 3)
        write(os.path.join(src, "empty", "zero.dat"), b"")
        write(os.path.join(src, "deep", "a", "b", "c.csv"), b"#data\n1;2\n#end\n" * 100)
        write(os.path.join(src, ".hidden"), b"left out")
        write(os.path.join(ios, "platform.hxx"), b"node platform\n{\n}\n")
        os.symlink(os.path.join(src, "readme.txt"), os.path.join(src, "link.txt"))

        out1 = os.path.join(tmp, "one.bar")
        out2 = os.path.join(tmp, "two.bar")
        args = ["-z", "*.hxx", "-z", "*.csv"]
        for out in (out1, out2):
            subprocess.run([barpack] + args + [out, src, ios + "=data/db/ios/"], check=True)
        expected = folder_files(src)
        expected.update(folder_files(ios, "data/db/ios"))
        compare(out1, expected, (".hxx", ".csv"))
        with open(out1, "rb") as a, open(out2, "rb") as b:
            if a.read() != b.read():
                raise BarError("two runs over the same folders differ")

        # Refusals: exit status 1 and no file left behind.
        clash = os.path.join(tmp, "clash")
        write(os.path.join(clash, "a", "X.txt"), b"1")
        write(os.path.join(clash, "A", "x.txt"), b"2")
        empty = os.path.join(tmp, "nothing")
        os.makedirs(empty)
        for name, sources in (("clash", [clash]), ("empty", [empty]),
                              ("missing", [os.path.join(tmp, "nowhere")])):
            out = os.path.join(tmp, name + ".bar")
            result = subprocess.run([barpack, out] + sources, capture_output=True)
            if result.returncode != 1 or os.path.exists(out) or os.path.exists(out + ".tmp"):
                raise BarError("%s: exit %d, file left: %s" % (name, result.returncode, os.path.exists(out)))
        if subprocess.run([barpack], capture_output=True).returncode != 2:
            raise BarError("no arguments should give the usage")


def check_content(content: str, data: str, generated: str = "") -> None:
    for archive in ARCHIVES:
        expected = folder_files(os.path.join(data, "bar", archive))
        if archive == "data":
            expected.update(folder_files(os.path.join(data, "db", "ios"), "data/db/ios"))
        # Entries the content build writes itself sit under GENERATED/<archive>.
        if generated:
            expected.update(folder_files(os.path.join(generated, archive)))
        compare(os.path.join(content, archive + ".bar"), expected, COMPRESSED_SUFFIXES)
    with open(os.path.join(content, "db.qdc"), "rb") as fh:
        stream = unqdzp(fh.read())
    sig, cver, magic, ver = struct.unpack_from("<IIII", stream, 0)
    if (sig, cver, magic, ver) != (SIGNATURE, CONTAINER_VERSION, DB_MAGIC, DB_VERSION):
        raise BarError("db.qdc: bad object stream header")


def main(argv) -> int:
    try:
        if len(argv) == 3 and argv[1] == "list":
            with open(argv[2], "rb") as fh:
                for name, payload, compressed in read_bar(fh.read()):
                    print("%-60s %8d %s" % (name, len(payload), "z" if compressed else "-"))
        elif len(argv) == 3 and argv[1] == "check-tool":
            check_tool(argv[2])
        elif len(argv) in (4, 5) and argv[1] == "check-content":
            check_content(*argv[2:])
        else:
            print(__doc__, file=sys.stderr)
            return 2
    except (BarError, OSError, struct.error, zlib.error, subprocess.CalledProcessError) as e:
        print("read_bar: %s" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
