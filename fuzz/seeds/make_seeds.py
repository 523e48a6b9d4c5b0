#!/usr/bin/env python3
"""Builds the candidate seeds of the fuzz targets into a folder.

    make_seeds.py OUT FIXTURES_ARJ [KELT]

Small archives made by the arj archiver (every method, text mode, folders,
comments), small copies of the ARJ fixtures, damaged forms of a small
archive (data and header CRC, truncation, no end marker, a prefix with
stray header ids) and three-piece volume sets, each set also as one input
with its pieces joined by the separator of the volumes target. Given the
kelt program of a build, also archives followed by the separator and the
header index the library writes for them (the handles target's form). The folder
is then minimised into fuzz/corpus/<target> with libFuzzer's -merge=1
(see README.md); the seeds are not rebuilt by the build.
"""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SEPARATOR = b"=KELTVOL="
MAX_FIXTURE = 12 * 1024


def arj(folder, *args):
    env = dict(os.environ, TZ="UTC")
    subprocess.run(["arj", *args, "-y"], cwd=folder, check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def headers(data):
    """Offsets of the headers of an archive made by arj: (offset, basic size)."""
    out, pos = [], data.find(b"\x60\xea")
    while pos >= 0 and pos + 4 <= len(data):
        size = struct.unpack_from("<H", data, pos + 2)[0]
        if size == 0:
            break
        out.append((pos, size))
        nxt = pos + 4 + size + 4
        while True:
            ext = struct.unpack_from("<H", data, nxt)[0]
            nxt += 2
            if ext == 0:
                break
            nxt += ext + 4
        if len(out) > 1:
            nxt += struct.unpack_from("<I", data, pos + 4 + 12)[0]
        pos = nxt
    return out


def patch(data, offset, size, fix):
    """Changes the basic header at `offset` with fix(bytearray) and renews its CRC."""
    b = bytearray(data[offset + 4: offset + 4 + size])
    fix(b)
    crc = struct.pack("<I", zlib.crc32(bytes(b)))
    return data[:offset + 4] + bytes(b) + crc + data[offset + 4 + size + 4:]


def text(rng, lines):
    words = "the quick brown fox jumps over a lazy dog in an archive of members and volumes".split()
    return "\n".join(" ".join(rng.choice(words) for _ in range(8)) for _ in range(lines)).encode()


def main():
    out, fixtures = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(11)
    work = tempfile.mkdtemp()
    try:
        def write(name, data):
            with open(os.path.join(out, name), "wb") as f:
                f.write(data)

        def read(name):
            with open(os.path.join(work, name), "rb") as f:
                return f.read()

        with open(os.path.join(work, "text.txt"), "wb") as f:
            f.write(text(rng, 60))
        with open(os.path.join(work, "data.bin"), "wb") as f:
            f.write(bytes(rng.getrandbits(8) if i % 5 else 0 for i in range(700)))
        os.makedirs(os.path.join(work, "docs", "old"))
        with open(os.path.join(work, "docs", "old", "note.txt"), "wb") as f:
            f.write(b"a note\r\nin a folder\r\n")
        for m in range(5):
            arj(work, "a", f"-m{m}", f"m{m}.arj", "text.txt", "data.bin")
            write(f"m{m}.arj", read(f"m{m}.arj"))
        arj(work, "a", "-t1", "text.arj", "text.txt")
        arj(work, "a", "-r", "-a1", "paths.arj", "docs")
        arj(work, "a", "-m0", "empty.arj", "docs/old/note.txt")
        write("text.arj", read("text.arj"))
        write("paths.arj", read("paths.arj"))

        # Damaged forms of a small stored archive.
        base = read("m0.arj")
        hs = headers(base)
        data_at = hs[1][0] + 4 + hs[1][1] + 4 + 2
        bad = bytearray(base)
        bad[data_at + 10] ^= 0xFF
        write("bad_data_crc.arj", bytes(bad))
        bad = bytearray(base)
        bad[hs[2][0] + 4 + 9] ^= 0xFF
        write("bad_header_crc.arj", bytes(bad))
        write("truncated.arj", base[:data_at + 200])
        write("no_end.arj", base[:-4])
        prefix = bytearray(rng.getrandbits(8) for _ in range(600))
        prefix[100:104] = b"\x60\xea\xa9\x08"  # size 2217, no header after it
        prefix[300:304] = b"\x60\xea\xff\xff"
        write("sfx.arj", bytes(prefix) + base)
        # MS-DOS host, a path with '\', a member comment and a long name.
        dos = patch(base, hs[1][0], hs[1][1], lambda b: b.__setitem__(3, 0))
        write("host_dos.arj", dos)

        # Volume sets: one member in three pieces, each compressed alone.
        for m in (0, 1, 4):
            pieces = []
            whole = text(rng, 30)
            cuts = [0, len(whole) // 3, 2 * len(whole) // 3, len(whole)]
            for i in range(3):
                d = os.path.join(work, f"v{m}{i}")
                os.makedirs(d)
                with open(os.path.join(d, "middle.txt"), "wb") as f:
                    f.write(whole[cuts[i]:cuts[i + 1]])
                if i == 2:
                    with open(os.path.join(d, "last.txt"), "wb") as f:
                        f.write(b"after the set\n")
                arj(d, "a", f"-m{m}", "p.arj", "middle.txt", *(["last.txt"] if i == 2 else []))
                p = open(os.path.join(d, "p.arj"), "rb").read()
                ph = headers(p)
                flags = [0x04, 0x0C, 0x08][i]
                pos = cuts[i]

                def member(b, flags=flags, pos=pos):
                    b[4] |= flags
                    if b[0] > 33:
                        b[30:34] = struct.pack("<I", pos)
                p = patch(p, ph[1][0], ph[1][1], member)
                if i < 2:
                    p = patch(p, ph[0][0], ph[0][1], lambda b: b.__setitem__(4, b[4] | 0x04))
                pieces.append(p)
            write(f"vol_m{m}.arj", pieces[0])
            write(f"vol_m{m}.a01", pieces[1])
            write(f"vol_m{m}_set", SEPARATOR.join(pieces))
            write(f"vol_m{m}_two", SEPARATOR.join(pieces[:2]))

        # Archives with their header index (kelt l ARCHIVE -hk- writes it).
        if len(sys.argv) > 3:
            for name in ("m1.arj", "paths.arj", "sfx.arj", "vol_m4.arj"):
                d = os.path.join(work, "index")
                os.makedirs(d, exist_ok=True)
                shutil.copyfile(os.path.join(out, name), os.path.join(d, "A.ARJ"))
                subprocess.run([sys.argv[3], "l", "A.ARJ", "-hk-"], cwd=d, check=True, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, env=dict(os.environ, QOR_REGISTRY=os.path.join(d, "r.ini")))
                index = open(os.path.join(d, "A.%RJ"), "rb").read()
                write(name.replace(".arj", "_index"), open(os.path.join(d, "A.ARJ"), "rb").read() + SEPARATOR + index)
                shutil.rmtree(d)

        # The small fixtures as they are.
        for name in sorted(os.listdir(fixtures)):
            path = os.path.join(fixtures, name)
            if name.endswith(".arj") and os.path.getsize(path) <= MAX_FIXTURE:
                shutil.copyfile(path, os.path.join(out, "fixture_" + name))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
