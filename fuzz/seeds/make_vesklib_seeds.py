#!/usr/bin/env python3
"""Writes the seeds of the vesklib fuzz target into a folder.

    make_vesklib_seeds.py OUT

Tiny .vesklib archives in the shapes of the reader's cases: the empty
archive, one small text member, the worked examples (banana, one byte, the
256 byte values), a member without blocks, an empty block, long zero runs,
stored names with folders, a two-block member and a wrong block CRC. Blocks
are coded here from the format's rules (block sorting with an end marker,
move-to-front, zero-run digits, the structured arithmetic coder); each
block's coded bytes are padded with zeros up to exactly what the decoder's
16-bit look-ahead takes, so the next block header follows them.
"""
import os
import struct
import sys
import zlib

GROUPS = [(0, 0, 0, 0), (1, 1, 0, 0), (2, 3, 256, 1), (4, 7, 256, 1), (8, 15, 128, 1),
          (16, 31, 1024, 1), (32, 63, 2048, 1), (64, 127, 4096, 1), (128, 257, 8192, 1)]
END = 257
TIME = 0x30EF6DAF


class Model:
    def __init__(self, low, high, max_freq, inc):
        self.low, self.max_freq, self.inc = low, max_freq, inc
        chars = high - low + 1
        self.n = chars + 1
        self.c2i = [c + 1 for c in range(chars)]
        self.i2c = [0] + list(range(chars)) + [0]
        self.freq = [0] + [1] * self.n
        self.cum = [self.n - i for i in range(self.n + 1)]

    def update(self, index):
        if self.cum[0] >= self.max_freq:
            cum = 0
            for i in range(self.n, -1, -1):
                self.freq[i] = (self.freq[i] + 1) // 2
                self.cum[i] = cum
                cum += self.freq[i]
        i = index
        while self.freq[i] == self.freq[i - 1]:
            i -= 1
        if i < index:
            a, b = self.i2c[i], self.i2c[index]
            self.i2c[i], self.i2c[index] = b, a
            self.c2i[a], self.c2i[b] = index, i
        self.freq[i] += self.inc
        while i > 0:
            i -= 1
            self.cum[i] += self.inc


class Encoder:
    def __init__(self):
        self.low, self.high, self.pending, self.bits, self.shifts = 0, 0xFFFF, 0, [], 0
        self.head = Model(0, 8, 4096, 32)
        self.groups = [None, None] + [Model(*g) for g in GROUPS[2:]]

    def out(self, bit):
        self.bits.append(bit)
        self.bits.extend([1 - bit] * self.pending)
        self.pending = 0

    def symbol(self, model, offset):
        i = model.c2i[offset]
        rng = self.high - self.low + 1
        total = model.cum[0]
        self.high = self.low + rng * model.cum[i - 1] // total - 1
        self.low = self.low + rng * model.cum[i] // total
        while True:
            if self.high < 0x8000:
                self.out(0)
            elif self.low >= 0x8000:
                self.out(1)
                self.low -= 0x8000
                self.high -= 0x8000
            elif self.low >= 0x4000 and self.high < 0xC000:
                self.pending += 1
                self.low -= 0x4000
                self.high -= 0x4000
            else:
                break
            self.low, self.high = 2 * self.low, 2 * self.high + 1
            self.shifts += 1
        model.update(i)

    def value(self, v):
        g = next(k for k, grp in enumerate(GROUPS) if grp[0] <= v <= grp[1])
        self.symbol(self.head, g)
        if g > 1:
            self.symbol(self.groups[g], v - GROUPS[g][0])

    def finish(self):
        self.pending += 1
        self.out(0 if self.low < 0x4000 else 1)
        wanted = (self.shifts + 16 + 7) // 8  # what the decoder's look-ahead takes
        bits = self.bits + [0] * (wanted * 8 - len(self.bits))
        return bytes(int("".join(map(str, bits[k:k + 8])), 2) for k in range(0, wanted * 8, 8))


def block(data, crc=None):
    n = len(data)
    text = list(data) + [-1]  # -1: the end marker, below every byte
    rows = sorted(range(n + 1), key=lambda r: text[r:] + text[:r])
    last = [text[(r - 1) % (n + 1)] for r in rows]
    sentinel = rows.index(0)
    primary = rows.index(1 % (n + 1))
    order = list(range(256))
    indices = []
    for c in last[:sentinel] + last[sentinel + 1:]:
        k = order.index(c)
        indices.append(k)
        order.insert(0, order.pop(k))
    enc = Encoder()
    k = 0
    while k < len(indices):
        if indices[k]:
            enc.value(indices[k] + 1)
            k += 1
            continue
        run = 0
        while k < len(indices) and indices[k] == 0:
            run, k = run + 1, k + 1
        while run > 0:  # bijective base 2, least significant digit first
            digit = 0 if run % 2 else 1
            enc.value(digit)
            run = (run - 1 - digit) // 2
    enc.value(END)
    coded = enc.finish()
    crc = zlib.crc32(bytes(data)) if crc is None else crc
    return b"DATA" + struct.pack("<4I", crc, len(coded), primary, sentinel) + coded


def archive(members):
    """members: (stored name, [block bytes, ...])"""
    out = b"VLIB"
    records = b""
    for name, blocks in members:
        offset = len(out)
        out += b"".join(blocks)
        records += b"FILE" + struct.pack("<6I", 0, 0, len(blocks), offset, TIME, 0x20) + name.encode() + b"\0"
    return out + records + b"DEND" + struct.pack("<2I", 409600, len(out))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    text = b"The quick brown fox jumps over the lazy dog. " * 4
    seeds = {
        "empty": archive([]),
        "small": archive([("hello.txt", [block(text)])]),
        "banana": archive([("banana.txt", [block(b"banana")]), ("a.txt", [block(b"a")]),
                           ("allbytes.bin", [block(bytes(range(256)))])]),
        "zero_blocks": archive([("nothing.txt", []), ("after.txt", [block(b"after " * 20)])]),
        "empty_block": archive([("void.txt", [block(b"")])]),
        "zero_runs": archive([("runs.bin", [block(b"\0" * 300 + b"x" + b"\0" * 70 + b"yy")])]),
        "dir_in_name": archive([("docs\\notes\\readme.txt", [block(b"read me\n")]),
                                ("C:report.txt", [block(b"report\n")])]),
        "two_blocks": archive([("two.txt", [block(text[:90]), block(text[90:])])]),
        "bad_crc": archive([("crc.txt", [block(b"checked", crc=1)])]),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name + ".vesklib"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
