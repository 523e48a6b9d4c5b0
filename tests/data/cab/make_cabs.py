#!/usr/bin/env python3
"""Writes the small cabinets of the cabinet tests into this folder.

Every cabinet is one folder, written here byte by byte (no archiver needed):
stored, or MSZIP (each 32 KB block a raw Deflate stream whose dictionary is
the previous 32 KB, behind "CK"), with the data-block checksums filled in.
Run it from anywhere: python3 make_cabs.py
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATE = ((2024 - 1980) << 9) | (1 << 5) | 1  # 2024-01-01
TIME = 12 << 11                             # 12:00:00
ARCHIVE = 0x20


def checksum(data, seed=0):
    s = seed
    whole = len(data) // 4 * 4
    for i in range(0, whole, 4):
        s ^= struct.unpack_from('<I', data, i)[0]
    tail = 0
    for b in data[whole:]:
        tail = (tail << 8) | b
    return s ^ tail


def blocks(folder, mszip):
    out = []
    for at in range(0, max(len(folder), 1), 32768):
        raw = folder[at:at + 32768]
        if mszip:
            history = folder[max(0, at - 32768):at]
            c = zlib.compressobj(9, zlib.DEFLATED, -15, zdict=history) if history else \
                zlib.compressobj(9, zlib.DEFLATED, -15)
            packed = b'CK' + c.compress(raw) + c.flush()
        else:
            packed = raw
        sizes = struct.pack('<HH', len(packed), len(raw))
        out.append(struct.pack('<I', checksum(sizes, checksum(packed))) + sizes + packed)
    return out


def cabinet(folder, entries, mszip=False):
    """entries: (stored name, offset in the folder, size)."""
    files = b''.join(struct.pack('<IIHHHH', size, offset, 0, DATE, TIME, ARCHIVE) + name.encode() + b'\0'
                     for name, offset, size in entries)
    data = blocks(folder, mszip)
    files_at = 36 + 8
    data_at = files_at + len(files)
    total = data_at + sum(len(b) for b in data)
    header = b'MSCF' + struct.pack('<IIIIIBBHHHHH', 0, total, 0, files_at, 0, 3, 1, 1, len(entries), 0, 0, 0)
    folder_entry = struct.pack('<IHH', data_at, len(data), 1 if mszip else 0)
    return header + folder_entry + files + b''.join(data)


def one_file(name, content, mszip=False):
    return cabinet(content, [(name, 0, len(content))], mszip)


def write(name, data):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)


# One file whose stored name climbs out of the destination, or is rooted.
escaped = b'escaped\n'
write('climb-slash.cab', one_file('../x', escaped))
write('climb-backslash.cab', one_file('..\\x', escaped))
write('climb-deep.cab', one_file('../../../../x', escaped))
write('rooted.cab', one_file('C:\\x', escaped))
write('in-folders.cab', one_file('sub\\deeper\\inner.txt', b'inner\n'))
write('plain.cab', one_file('plain.txt', b'plain\n'))

# 256 KB of text in eight MSZIP blocks: more than a capped disk takes.
text = (b'one line of a file that fills eight blocks\n' * 6000)[:262144]
write('big.cab', one_file('big.txt', text, mszip=True))

# Two MSZIP blocks, a byte of the second block's compressed data changed:
# the first block is written before the damage is found.
two = (b'a file of two blocks\n' * 2000)[:40000]
damaged = bytearray(one_file('damaged.bin', two, mszip=True))
second = damaged.rfind(b'CK')
damaged[second + 4] ^= 0x55
write('damaged.cab', bytes(damaged))

# Five entries over one stored folder "shared data\nelse\n": b.txt, c.txt and
# the second a.txt cover bytes that a.txt already uses; d.txt has its own.
write('overlap.cab', cabinet(b'shared data\nelse\n', [
    ('a.txt', 0, 12), ('b.txt', 0, 12), ('c.txt', 6, 6), ('d.txt', 12, 5), ('a.txt', 0, 17)]))
