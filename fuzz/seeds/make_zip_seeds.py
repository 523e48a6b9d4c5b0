#!/usr/bin/env python3
"""Builds the seeds of the zip target into a folder.

    make_zip_seeds.py OUT

Small archives made by the zip archiver (stored, deflated, encrypted with
the target's password "pw", folders first, an archive comment, ZIP64
records forced) and by hand (a name leading out of the destination, junk
after the end record, the empty archive). The folder is then minimised
into fuzz/corpus/zip with libFuzzer's -merge=1 (see README.md).
"""
import os
import subprocess
import sys
import tempfile
import zipfile

out = os.path.abspath(sys.argv[1])
os.makedirs(out, exist_ok=True)
text = b"".join(b"line %d of a small text, repeated to give the coders work\n" % i for i in range(40))

with tempfile.TemporaryDirectory() as work:
    os.makedirs(os.path.join(work, "docs", "sub"))
    for name, data in [("a.txt", text), ("docs/readme.txt", text[:300]), ("docs/sub/b.bin", bytes(range(256)))]:
        with open(os.path.join(work, name), "wb") as f:
            f.write(data)

    def zipped(name, *args):
        target = os.path.join(out, name)
        subprocess.run(["zip", "-q", "-X", *args, target, "a.txt", "docs/", "docs/readme.txt", "docs/sub/", "docs/sub/b.bin"],
                       cwd=work, check=True)

    zipped("stored.zip", "-0")
    zipped("deflated.zip", "-6")
    zipped("encrypted.zip", "-P", "pw")
    zipped("zip64.zip", "-fz")

with zipfile.ZipFile(os.path.join(out, "outside.zip"), "w") as z:
    z.writestr("../escape.txt", b"x")
    z.writestr("/abs.txt", b"y")
    z.writestr("C:\\drive.txt", b"z")
with zipfile.ZipFile(os.path.join(out, "comment.zip"), "w", zipfile.ZIP_DEFLATED) as z:
    z.comment = b"an archive comment"
    z.writestr("c.txt", text)
with open(os.path.join(out, "comment.zip"), "rb") as f:
    with_junk = f.read() + b"junk after the end record"
with open(os.path.join(out, "junk.zip"), "wb") as f:
    f.write(with_junk)
with open(os.path.join(out, "empty.zip"), "wb") as f:
    f.write(b"PK\x05\x06" + bytes(18))
