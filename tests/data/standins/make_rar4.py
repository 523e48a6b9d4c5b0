#!/usr/bin/env python3
"""Writes the small RAR 4 archives of the stand-in tests, byte by byte.

Every member is stored (method 0x30), so the data bytes follow their header
as they are. Header CRCs are the low 16 bits of the CRC-32 of the header from
its type byte on; a file header carries the CRC-32 of the member's data.

    stored.rar         first.txt, then second.txt (intact)
    stored_damaged.rar the same with one byte of first.txt's data changed
    folder_first.rar   the folder d, then first.txt, then d/inner.txt

Run it in this folder: python3 make_rar4.py
"""
import struct
import zlib

MARKER = b"Rar!\x1a\x07\x00"
DOS_TIME = (2024 - 1980) << 25 | 1 << 21 | 2 << 16 | 12 << 11  # 2024-01-02 12:00
LONG_BLOCK = 0x8000
DIRECTORY = 0x00E0


def block(kind, flags, body):
    rest = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def main_header():
    return block(0x73, 0, b"\x00" * 6)


def file_entry(name, data, folder=False):
    name = name.encode()
    flags = LONG_BLOCK | (DIRECTORY if folder else 0)
    attributes = 0x10 if folder else 0x20
    body = struct.pack("<IIBIIBBHI", len(data), len(data), 0, zlib.crc32(data), DOS_TIME,
                       20, 0x30, len(name), attributes) + name
    return block(0x74, flags, body) + data


def end_block():
    return block(0x7B, 0x4000, b"")


def archive(entries):
    return MARKER + main_header() + b"".join(entries) + end_block()


FIRST = b"first member, stored\n" * 3
SECOND = b"second member\n"

stored = archive([file_entry("first.txt", FIRST), file_entry("second.txt", SECOND)])
at = stored.index(FIRST) + 5
damaged = stored[:at] + bytes([stored[at] ^ 0x20]) + stored[at + 1:]
folder_first = archive([file_entry("d", b"", folder=True), file_entry("first.txt", FIRST),
                        file_entry("d\\inner.txt", SECOND)])

for file, data in (("stored.rar", stored), ("stored_damaged.rar", damaged),
                   ("folder_first.rar", folder_first)):
    with open(file, "wb") as out:
        out.write(data)
