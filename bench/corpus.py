#!/usr/bin/env python3
"""The benchmarks' deterministic corpus: files of /usr/include and
/usr/share/doc in sorted order under flat names, up to TOTAL_MB less
RANDOM_MB, then RANDOM_MB of seeded random data in zz_random.bin. At
60 MB that is some 4,300 files, most of them a few KB (so that per-file
costs show), with large ones among them; fewer than MIN_FILES (3,000) is
reported, since the benchmarks then say less about per-file costs.

    corpus.py DEST TOTAL_MB RANDOM_MB
"""
import os, random, shutil, sys
dest, total_mb, random_mb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
budget = (total_mb - random_mb) << 20
used = 0
n = 0
for top in ("/usr/include", "/usr/share/doc"):
    paths = []
    for d, dirs, files in os.walk(top):
        dirs.sort()
        for f in sorted(files):
            p = os.path.join(d, f)
            if os.path.isfile(p) and not os.path.islink(p):
                paths.append(p)
    for p in sorted(paths):
        size = os.path.getsize(p)
        if used + size > budget or size == 0:
            continue
        # flat names: the archive then holds the same names on every host
        name = "%05d_%s" % (n, os.path.basename(p).replace(" ", "_"))
        shutil.copyfile(p, os.path.join(dest, name))
        used += size
        n += 1
        if used >= budget - 4096:
            break
rng = random.Random(20261212)
with open(os.path.join(dest, "zz_random.bin"), "wb") as f:
    f.write(rng.randbytes(random_mb << 20))
print("corpus: %d files, %.1f MB" % (n + 1, (used + (random_mb << 20)) / 1048576))
MIN_FILES = 3000
if total_mb >= 60 and n + 1 < MIN_FILES:
    print("corpus: only %d files on this host, fewer than %d" % (n + 1, MIN_FILES), file=sys.stderr)
