#!/usr/bin/env python3
"""Writes the damaged .tgz of the stand-in tests with tar and gzip.

    deflate_damaged.tgz  a tar of one text file (notes.txt), gzip'ed, with one
                         byte of the deflate data changed so that the stream
                         still decodes to its end, to a changed notes.txt:
                         only the CRC-32 in the gzip trailer tells
                         (`gzip -t` reports it)

The byte is the first one, from the middle of the deflate data on, whose
change leaves the tar headers as they were and the length right.

Run it in this folder: python3 make_tgz.py
"""
import os
import subprocess
import tempfile
import zlib

TEXT = "".join(f"line {n}: the notes go on\n" for n in range(200))

with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(work, "notes.txt"), "w") as out:
        out.write(TEXT)
    tar = subprocess.run(["tar", "--format=ustar", "--mtime=2024-01-02 12:00", "--owner=0", "--group=0",
                          "-C", work, "-cf", "-", "notes.txt"], check=True, capture_output=True).stdout
    tgz = subprocess.run(["gzip", "-9", "-n", "-c"], input=tar, check=True, capture_output=True).stdout

# gzip -n writes a 10-byte header without a name; an 8-byte trailer ends it.
body = tgz[10:-8]
for at in range(len(body) // 2, len(body)):
    changed = body[:at] + bytes([body[at] ^ 0x01]) + body[at + 1:]
    inflater = zlib.decompressobj(-15)
    try:
        out = inflater.decompress(changed) + inflater.flush()
    except zlib.error:
        continue
    if inflater.eof and len(out) == len(tar) and out[:512] == tar[:512] and out[512 + len(TEXT):] == tar[512 + len(TEXT):] \
            and out != tar:
        with open("deflate_damaged.tgz", "wb") as f:
            f.write(tgz[:10] + changed + tgz[-8:])
        break
else:
    raise SystemExit("no byte found")
