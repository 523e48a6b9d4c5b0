#!/usr/bin/env bash
# Rebuilds every archive, MANIFEST.tsv and expected/ of this folder from the tools in
# tools/ (needs arj, python3 and cc; Debian: apt-get install arj). The same run always
# gives the same bytes. Afterwards each member whose row says expect=ok is extracted
# again with `arj x -y` and compared with its source.
#   ./make.sh [OUT]     (OUT: the folder to fill, this one by default)
HERE=$(cd "$(dirname "$0")" && pwd)
TOOLS=$HERE/tools
OUT=${1:-$HERE}
. "$TOOLS/arjlib.sh"
fresh

# --- methods: the same five sources at -m0 .. -m4 ---------------------------------
for m in 0 1 2 3 4; do
    s=m$m
    gen $s words    fx-text   40000  text.txt      # English-like text
    gen $s zeroruns fx-tables 50000  tables.bin    # binary: zero runs, integer tables
    gen $s random   fx-noise  16384  noise.bin     # incompressible: arj stores it
    gen $s mixed    fx-big    230000 big.dat       # text with random runs, > 200 KB
    gen $s words    fx-empty  0      empty.txt     # 0 bytes
    stamp $s
    arjin $s a -m$m "$OUT/$s.arj" text.txt tables.bin noise.bin big.dat empty.txt
    pin "$OUT/$s.arj"
    row $s.arj --root "$(src $s)" --method $m --expected $s
    check $s.arj --root "$(src $s)"
done

# --- text members (-t1): CR LF, bare LF, and a CR LF pair split by the 26624-byte window
s=text
gen $s crlf      fx-crlf  30000 crlf.txt
gen $s words     fx-lf    30000 lf.txt
gen $s crlfsplit fx-split 60000 split.txt
stamp $s
arjin $s a -t1 -m1 "$OUT/text.arj" crlf.txt lf.txt split.txt
pin "$OUT/text.arj"
row text.arj --root "$(src $s)" --method 1 --expected text \
    --note "3=CR is byte 26623 and LF byte 26624: the pair straddles the first window flush"
check text.arj --root "$(src $s)"

# --- stored paths: arj a -r -a1 (-a1 also stores the folders, the empty one included)
s=paths
gen $s words fx-top    3000 top.txt
gen $s words fx-readme 5000 docs/readme.txt
gen $s words fx-intro  7000 docs/guide/intro.txt
gen $s mixed fx-code   9000 src/lib/util/code.bin
mkdir -p "$(src $s)/empty"
stamp $s
arjin $s a -r -a1 -m1 "$OUT/paths.arj" '*'
pin "$OUT/paths.arj"
row paths.arj --root "$(src $s)" --method 1 --expected paths
check paths.arj --root "$(src $s)"

# --- host: Russian names in CP866 bytes, text members; a UNIX archive and a DOS-like copy of it
s=host
R1=$'\x8e\xe2\xe7\xf1\xe2.txt'                                    # Отчёт.txt
R2=$'\x84\xae\xaa\xe3\xac\xa5\xad\xe2\xeb/\x8f\xa8\xe1\xec\xac\xae.txt'  # Документы/Письмо.txt
R3=$'\x84\xa0\xad\xad\xeb\xa5.bin'                                # Данные.bin
gen $s cp866    fx-ru1    7000 "$R1"
gen $s cp866    fx-ru2    4000 "$R2"
gen $s words    fx-readme 3000 readme.txt
gen $s zeroruns fx-data   6000 "$R3"
stamp $s
arjin $s a -t1g -m1 "$OUT/host_unix.arj" "$R1" "$R2" readme.txt   # -t1g: text with bytes >= 0x80
arjin $s a -t0 -m1 "$OUT/host_unix.arj" "$R3"
pin "$OUT/host_unix.arj"
patch set "$OUT/host_unix.arj" "$OUT/host_dos.arj" host=0
patch set "$OUT/host_dos.arj" "$OUT/host_dos.arj" attr=0x20 --only local
row host_unix.arj --root "$(src $s)" --method 1 --expected host_unix
row host_dos.arj --root "$(src $s)" --method 1 --expected host_dos \
    --note "0=copy of host_unix.arj with the host byte set to 0 (MS-DOS)" \
    --note "*=copy of host_unix.arj with the host byte set to 0 (MS-DOS) and the attributes to 0x20"
check host_unix.arj --root "$(src $s)"
check host_dos.arj --root "$(src $s)"

# --- comments: archive comment (-z) and one member comment (arj c -jz)
s=comments
gen $s words fx-first  4000 first.txt
gen $s words fx-second 3000 second.txt
printf 'Fixture archive with comments.\nSecond line of the archive comment.\n' >"$WORK/archive.cmt"
printf 'Comment of the first member.\n' >"$WORK/member.cmt"
stamp $s
arjin $s a -m1 -z"$WORK/archive.cmt" "$OUT/comments.arj" first.txt second.txt
arjin $s c "$OUT/comments.arj" first.txt -jz"$WORK/member.cmt"
pin "$OUT/comments.arj"
row comments.arj --root "$(src $s)" --method 1 --expected comments
check comments.arj --root "$(src $s)"

# --- garbled (password) members: arj a -g
s=garbled
gen $s words  fx-secret 6000 secret.txt
gen $s random fx-key    3000 key.bin
stamp $s
arjin $s a -m1 -gtopsecret "$OUT/garbled.arj" secret.txt key.bin
pin "$OUT/garbled.arj"
row garbled.arj --root "$(src $s)" --method 1 --expected garbled \
    --expect 1=garbled --expect 2=garbled --note '*=garbled with the password topsecret'
check garbled.arj --root "$(src $s)" --arg=-gtopsecret --also garbled

# --- prefixes: 20000 bytes with stray 0x60 0xEA pairs (found), 50000 bytes (beyond the search)
s=sfx
gen $s words    fx-hello 5000 hello.txt
gen $s zeroruns fx-table 8000 table.bin
stamp $s
arjin $s a -m1 "$WORK/sfx.arj" hello.txt table.bin
pin "$WORK/sfx.arj"
patch prefix "$WORK/sfx.arj" "$OUT/sfx20000.arj" --size 20000 --seed fx-prefix-20000
patch prefix "$WORK/sfx.arj" "$OUT/sfx50000.arj" --size 50000 --seed fx-prefix-50000
row sfx20000.arj --root "$(src $s)" --method 1 --expected sfx20000 \
    --note "0=20000-byte prefix holding 0x60 0xEA pairs that are not headers"
row sfx50000.arj --root "$(src $s)" --method 1 --expect '*=not-found-beyond-limit' \
    --note "0=50000-byte prefix: the main header starts at offset 50000"
check sfx20000.arj --root "$(src $s)"

# --- a volume set: arj a -v30k; one member continues over three volumes
s=vol
gen $s words fx-vfirst 20000  first.txt
gen $s mixed fx-vmid   160000 middle.dat
gen $s words fx-vlast  6000   last.txt
stamp $s
arjin $s a -m1 -v30k "$OUT/vol.arj" first.txt middle.dat last.txt
vols=("$OUT/vol.arj" "$OUT"/vol.a[0-9][0-9])
[ ${#vols[@]} -ge 3 ] || { echo "expected 3 or more volumes, got ${#vols[@]}" >&2; exit 1; }
pin "${vols[@]}"
for v in "${vols[@]}"; do
    row "$(basename "$v")" --root "$(src $s)" --method 1 --expected vol
done
check vol.arj --root "$(src $s)" --rows vol. --arg=-v

# --- damaged copies of one archive (alpha.txt, beta.bin stored, gamma.txt)
s=damage
gen $s words  fx-alpha 20000 alpha.txt
gen $s random fx-beta  8000  beta.bin
gen $s words  fx-gamma 60000 gamma.txt
stamp $s
base=$WORK/damage.arj
arjin $s a -m1 "$base" alpha.txt beta.bin gamma.txt
pin "$base"
patch flip "$base" "$OUT/bad_data_crc.arj" --member 2 --data 4000
patch flip "$base" "$OUT/bad_header_crc.arj" --member 2 --header 9
patch truncate "$base" "$OUT/truncated.arj" --member 3 --data 5000
patch truncate "$base" "$OUT/no_end.arj" --size $(($(size "$base") - 4))
patch strip "$base" "$OUT/stripped.arj"
row bad_data_crc.arj --root "$(src $s)" --method 1 --expect 2=crc-fail \
    --note "2=byte 4000 of its stored data inverted"
row bad_header_crc.arj --root "$(src $s)" --method 1 --layout-from "$base" \
    --expect 2=header-crc-fail --expect 3=unreached \
    --note "2=byte 9 of its basic header (in the time field) inverted; the row shows the intact values"
row truncated.arj --root "$(src $s)" --method 1 --layout-from "$base" --expect 3=truncated \
    --note "3=the file ends 5000 bytes into its $(python3 "$TOOLS/arjpatch.py" dump "$base" | sed -n 's/.*data [0-9]*+\([0-9]*\) name .gamma.*/\1/p') bytes of data"
row no_end.arj --root "$(src $s)" --method 1 --layout-from "$base" --expect 0=end-missing \
    --note "0=the 4-byte end marker is cut off: the file ends right after the last member's data"
row stripped.arj --root "$(src $s)" --expect 0=no-members \
    --note "0=main header and end marker only"
check bad_data_crc.arj --root "$(src $s)"
check bad_header_crc.arj --root "$(src $s)"
check truncated.arj --root "$(src $s)"
check no_end.arj --root "$(src $s)"

total=$(du -cb "$OUT"/*.arj "$OUT"/*.a[0-9][0-9] "$OUT/expected" | tail -1 | cut -f1)
echo "built $(($(wc -l <"$OUT/MANIFEST.tsv") - 1)) manifest rows; archives and expected/: $total bytes"
