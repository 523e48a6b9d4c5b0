#!/usr/bin/env python3
"""Remakes the decoder test archives with the arj archiver from files made by
the generators below, which decoder_edges_test.cpp repeats:
  methods.arj     short.txt and long.txt under methods 1 to 4 as shortN.txt
                  and longN.txt;
  long_codes.arj  codes.txt under method 1.
Run it in this folder (`make_archives.py [ARCHIVE...]`, all by default); arj
must be installed."""
import os
import subprocess
import sys
import tempfile


class Lcg:
    def __init__(self, seed):
        self.x = seed

    def next(self):
        self.x = (self.x * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.x >> 16) & 0x7FFF


def short_text():
    """Runs of patterns with periods 1 to 7: matches of distances below 8."""
    g = Lcg(1)
    out = bytearray()
    while len(out) < 1500:
        period = 1 + g.next() % 7
        pattern = bytes(ord('a') + g.next() % 26 for _ in range(period))
        count = period * (2 + g.next() % 6) + g.next() % period
        for k in range(count):
            out.append(pattern[k % period])
        if g.next() % 4 == 0:
            out.append(ord('\n'))
    return bytes(out[:1500])


def long_text():
    """30000 bytes of eight lines in random order: long matches, a member
    that spans a window and ends in the middle of the next."""
    g = Lcg(2)
    lines = []
    for _ in range(8):
        n = 20 + g.next() % 40
        lines.append(bytes(ord('a') + g.next() % 27 for _ in range(n)).replace(b'{', b' ') + b'\n')
    out = bytearray()
    while len(out) < 30000:
        out += lines[g.next() % 8]
    return bytes(out[:30000])


def codes_text():
    """14000 bytes of 64 values, every eighth step a copy of 8 to 15 bytes from
    anywhere before, and the other 192 byte values once each: thousands of
    symbols in one block, so that arj gives literal codes longer than 12 bits
    and position codes longer than 8."""
    g = Lcg(3)
    out = bytearray()
    while len(out) < 14000:
        if g.next() % 8 == 0 and out:
            distance = 1 + g.next() % len(out)
            for _ in range(8 + g.next() % 8):
                out.append(out[-distance])
        else:
            out.append(g.next() % 64)
    out = out[:14000]
    for b in range(64, 256):
        out[100 + 71 * (b - 64)] = b
    return bytes(out)


# Each archive: its members as (method, name, data).
ARCHIVES = {
    'methods.arj': lambda: [(m, f'{name}{m}.txt', data()) for m in range(1, 5)
                            for name, data in (('short', short_text), ('long', long_text))],
    'long_codes.arj': lambda: [(1, 'codes.txt', codes_text())],
}


def make(name):
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with tempfile.TemporaryDirectory() as tmp:
        for method, member, data in ARCHIVES[name]():
            with open(os.path.join(tmp, member), 'wb') as f:
                f.write(data)
            subprocess.run(['arj', 'a', '-y', f'-m{method}', name, member], cwd=tmp, check=True,
                           stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, name), 'rb') as f:
            image = f.read()
    with open(target, 'wb') as f:
        f.write(image)
    print(f'{target}: {len(image)} bytes')


if __name__ == '__main__':
    for name in sys.argv[1:] or ARCHIVES:
        make(name)
