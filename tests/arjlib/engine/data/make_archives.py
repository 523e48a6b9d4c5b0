#!/usr/bin/env python3
"""Remakes methods.arj with the arj archiver: short.txt and long.txt (made by
the generator below, which decoder_test.cpp repeats) under methods 1 to 4 as
shortN.txt and longN.txt. Run it in this folder; arj must be installed."""
import os
import subprocess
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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, 'methods.arj')
    with tempfile.TemporaryDirectory() as tmp:
        for method in range(1, 5):
            for name, data in (('short', short_text()), ('long', long_text())):
                with open(os.path.join(tmp, f'{name}{method}.txt'), 'wb') as f:
                    f.write(data)
            subprocess.run(['arj', 'a', '-y', f'-m{method}', 'methods.arj', f'short{method}.txt',
                            f'long{method}.txt'], cwd=tmp, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(tmp, 'methods.arj'), 'rb') as f:
            image = f.read()
    with open(target, 'wb') as f:
        f.write(image)
    print(f'{target}: {len(image)} bytes')


if __name__ == '__main__':
    main()
