#!/usr/bin/python3
"""Writes RAR 4 (RAR 1.5 to 4.x format) archives with stored, uncompressed entries.

Test fixtures only. Usage:

    rar4writer.py OUTPUT < entries.json

entries.json is {"entries": [...], "truncate": N (optional)} where each entry is
    {"name": "lib/Quillet", "type": "file", "data": "text"}          text stored as UTF-8
    {"name": "lib/a.bin", "type": "file", "data_hex": "00ff"}        raw bytes
    {"name": "lib/Quillet", "type": "file", "path": "/abs/file"}     the bytes of a file
    {"name": "UpDate", "type": "file", "data": "", "mode": "755"}  Unix host entry with these permissions
    {"name": "lib", "type": "dir"}
    {"name": "link", "type": "symlink", "target": "/etc"}            Unix host entry
    {"name": "dev", "type": "chardev"}                               Unix host entry
A file entry may add "unpacked_size": N to announce a size in its header other than its data's.
Names use "/"; the writer stores them with "\\" as Windows RAR does, except for Unix-host entries.
A name with characters beyond ASCII is stored with the Unicode name flag in RAR's own encoding.
"truncate" cuts the finished archive to its first N bytes (a negative N drops N bytes from the end).
"""
import json
import struct
import sys
import zlib

MARK = b"Rar!\x1a\x07\x00"
MAIN_HEAD, FILE_HEAD, ENDARC_HEAD = 0x73, 0x74, 0x7B
LONG_BLOCK, LHD_UNICODE, LHD_DIRECTORY = 0x8000, 0x0200, 0x00E0
HOST_WIN32, HOST_UNIX = 2, 3
METHOD_STORE = 0x30
DOS_TIME = (2024 - 1980) << 25 | 3 << 21 | 15 << 16 | 12 << 11 | 30 << 5  # 2024-03-15 12:30:00


def block(head_type, flags, body):
    """A block header: CRC16 (low half of CRC32 over type..end), type, flags, size, body."""
    rest = struct.pack("<BHH", head_type, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def encode_unicode_name(name):
    """ASCII fallback, a zero byte, then RAR's name encoding with every unit stored as two bytes."""
    units = name.encode("utf-16-le")
    ascii_name = name.encode("ascii", "replace")
    enc = bytearray([0])  # high byte, unused by the two-byte mode
    for i in range(0, len(units), 8):
        enc.append(0xAA)  # four times mode 2: low byte, high byte
        enc += units[i:i + 8]
    return ascii_name + b"\x00" + bytes(enc)


def file_block(entry):
    kind = entry.get("type", "file")
    name = entry["name"]
    flags = LONG_BLOCK
    host = HOST_WIN32
    attr = 0x20  # archive bit
    data = b""
    size = crc = None
    if kind == "file":
        if "path" in entry:
            data = entry["path"]  # streamed from the file, which can be large
            size, crc = file_size_and_crc(data)
        elif "data_hex" in entry:
            data = bytes.fromhex(entry["data_hex"])
        else:
            data = entry.get("data", "").encode("utf-8")
        if "mode" in entry:
            host, attr = HOST_UNIX, 0o100000 | int(entry["mode"], 8)
    elif kind == "dir":
        flags |= LHD_DIRECTORY
        attr = 0x10
    elif kind == "symlink":
        host, attr, data = HOST_UNIX, 0o120777, entry["target"].encode("utf-8")
    elif kind == "chardev":
        host, attr = HOST_UNIX, 0o020644
    else:
        raise ValueError("unknown entry type " + kind)
    if host == HOST_WIN32:
        name = name.replace("/", "\\")
    if all(ord(c) < 128 for c in name):
        name_bytes = name.encode("ascii")
    else:
        flags |= LHD_UNICODE
        name_bytes = encode_unicode_name(name)
    if size is None:
        size, crc = len(data), zlib.crc32(data)
    unpacked = entry.get("unpacked_size", size)
    body = struct.pack("<IIBIIBBHI", size, unpacked, host, crc, DOS_TIME,
                       20, METHOD_STORE, len(name_bytes), attr) + name_bytes
    return block(FILE_HEAD, flags, body), data


CHUNK = 1 << 20


def file_size_and_crc(path):
    size, crc = 0, 0
    with open(path, "rb") as source:
        while chunk := source.read(CHUNK):
            size += len(chunk)
            crc = zlib.crc32(chunk, crc)
    return size, crc


def write_data(out, data):
    """Bytes as they are; a path (str) copied from its file in chunks."""
    if isinstance(data, bytes):
        out.write(data)
        return
    with open(data, "rb") as source:
        while chunk := source.read(CHUNK):
            out.write(chunk)


def write(spec, out):
    out.write(MARK)
    out.write(block(MAIN_HEAD, 0, b"\x00\x00\x00\x00\x00\x00"))
    for entry in spec["entries"]:
        head, data = file_block(entry)
        out.write(head)
        write_data(out, data)
    out.write(block(ENDARC_HEAD, 0x4000, b""))
    cut = spec.get("truncate")
    if cut is not None:
        out.truncate(cut if cut >= 0 else max(out.tell() + cut, 0))


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    spec = json.load(sys.stdin)
    with open(sys.argv[1], "wb") as f:
        write(spec, f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
