#!/usr/bin/env python3
"""Writes the small damaged ZIP archives of this folder (run it here).

Each archive holds one damaged entry followed by a sound one, "next.txt",
which must still come out. The damaged entry's data decodes to the six bytes
"abcdef" and its CRC-32 is theirs, so only the declared size tells that data
is missing:

  stored_short.zip    stored, 6 bytes, declares 1,000
  deflated_short.zip  deflated, a complete stream of 6 bytes, declares 1,000
  deflated_4gib.zip   deflated, a complete stream of 6 bytes, declares 4 GiB - 2
  zip64_huge.zip      deflated, 6 bytes, declares 2^62 in its ZIP64 extra field
  deflated_cut.zip    deflated, a stream of 1,000 bytes cut after 12 of its
                      bytes (the sizes are those of the cut stream and of
                      the whole data)
"""
import struct
import zlib

DATA = b"abcdef"


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def archive(entries):
    """entries: (name, method, payload, crc, usize, zip64)."""
    out, central = b"", b""
    for name, method, payload, crc, usize, zip64 in entries:
        offset = len(out)
        csize = len(payload)
        extra_local = extra_central = b""
        if zip64:
            extra_local = struct.pack("<HHQQ", 1, 16, usize, csize)
            extra_central = struct.pack("<HHQQQ", 1, 24, usize, csize, offset)
        s32c = 0xFFFFFFFF if zip64 else csize
        s32u = 0xFFFFFFFF if zip64 else usize
        shared = struct.pack("<HHHHHIIIHH", 45 if zip64 else 20, 0, method, 0x6000, 0x5A21, crc, s32c, s32u,
                             len(name), len(extra_local))
        out += b"PK\x03\x04" + shared + name + extra_local + payload
        shared = struct.pack("<HHHHHIIIHH", 45 if zip64 else 20, 0, method, 0x6000, 0x5A21, crc, s32c, s32u,
                             len(name), len(extra_central))
        central += (b"PK\x01\x02" + struct.pack("<H", 0x031E) + shared +
                    struct.pack("<HHHII", 0, 0, 0, 0, 0xFFFFFFFF if zip64 else offset) + name + extra_central)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(out), 0)
    return out + central + end


def write(path, damaged):
    nxt = (b"next.txt", 0, b"next", zlib.crc32(b"next"), 4, False)
    with open(path, "wb") as f:
        f.write(archive([damaged, nxt]))


crc = zlib.crc32(DATA)
write("stored_short.zip", (b"short.txt", 0, DATA, crc, 1000, False))
write("deflated_short.zip", (b"short.txt", 8, deflate(DATA), crc, 1000, False))
write("deflated_4gib.zip", (b"big.bin", 8, deflate(DATA), crc, 0xFFFFFFFE, False))
write("zip64_huge.zip", (b"huge.bin", 8, deflate(DATA), crc, 1 << 62, True))
whole = bytes((i * 7919 >> 3) & 0xFF for i in range(1000))
write("deflated_cut.zip", (b"cut.bin", 8, deflate(whole)[:12], zlib.crc32(whole), 1000, False))
