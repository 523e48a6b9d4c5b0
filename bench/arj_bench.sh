#!/usr/bin/env bash
# ARJ extraction benchmark: kelt x against arj x and 7z x on the same
# archives in the same run, and stored data against a plain copy.
#
#   bench/arj_bench.sh [BUILD_DIR]        (default: build)
#
# Builds a deterministic corpus of about 60 MB (files of /usr/include and
# /usr/share/doc in sorted order, then seeded random data) under
# BUILD_DIR/bench-arj, archives it with arj at -m0, -m1 and -m4, and times
# every extractor on each archive (best of RUNS runs, default 3). Prints the
# wall times, the ratios of wall time and of CPU time (user + system, the
# steadier figure on a busy machine) and our peak memory (maximum resident
# set). Extracted files go to OUT (default: a folder in /dev/shm when it
# exists, so that disk write-back does not blur the figures).
# Two of ours are timed when built: kelt x (the whole library) and the
# bench-only driver (format reader and decoders alone, writing with stdio).
# KELT=path names another kelt.
# Then two single large members, each against the fastest peer: a stored
# one of BIG_STORED_MB (default 300) of seeded random data, and a -m1 one of
# BIG_PACKED_MB (default 190) made of the corpus's text files in turn.
# BIG=0 leaves them out.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
WORK=$BUILD/bench-arj
RUNS=${RUNS:-3}
CORPUS_MB=${CORPUS_MB:-60}
RANDOM_MB=${RANDOM_MB:-8}
BIG=${BIG:-1}
BIG_STORED_MB=${BIG_STORED_MB:-300}
BIG_PACKED_MB=${BIG_PACKED_MB:-190}

for tool in arj 7z /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

# Ours: kelt x (the whole library) and the bench-only driver (format reader
# and decoders alone), whichever are built; KELT=path names another kelt.
OURS_NAMES=()
KELT=${KELT:-$BUILD/bin/kelt}
[[ -x $KELT ]] && OURS_NAMES+=("kelt")
[[ -x $BUILD/bench/arj_extract_driver ]] && OURS_NAMES+=("driver")
(( ${#OURS_NAMES[@]} )) || { echo "build kelt or arj_extract_driver first" >&2; exit 1; }

source "$ROOT/bench/bench_lib.sh"
bench_folders arj
CORPUS_BYTES=$(du -sb "$CORPUS" | cut -f1)

for m in 0 1 4; do
    if [[ ! -f $WORK/m$m.arj ]]; then
        (cd "$CORPUS" && arj a -m$m -y "$WORK/m$m.arj" '*' >/dev/null)
    fi
done

# The single large members: big-m0.arj holds stored.bin, big-m1.arj text.bin.
BIGDIR=$WORK/big
if (( BIG )) && [[ ! -f $BIGDIR/done-$BIG_STORED_MB-$BIG_PACKED_MB ]]; then
    rm -rf "$BIGDIR"; mkdir -p "$BIGDIR/stored" "$BIGDIR/packed"
    python3 - "$CORPUS" "$BIGDIR" "$BIG_STORED_MB" "$BIG_PACKED_MB" <<'PY'
import os, random, sys
corpus, big, stored_mb, packed_mb = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
rng = random.Random(20261213)
with open(os.path.join(big, "stored", "stored.bin"), "wb") as f:
    for _ in range(stored_mb):
        f.write(rng.randbytes(1 << 20))
texts = [os.path.join(corpus, n) for n in sorted(os.listdir(corpus)) if n != "zz_random.bin"]
left = packed_mb << 20
with open(os.path.join(big, "packed", "text.bin"), "wb") as f:
    while left > 0:
        for p in texts:
            with open(p, "rb") as t:
                data = t.read(left)
            f.write(data)
            left -= len(data)
            if left <= 0:
                break
PY
    (cd "$BIGDIR/stored" && arj a -m0 -y "$BIGDIR/big-m0.arj" stored.bin >/dev/null)
    (cd "$BIGDIR/packed" && arj a -m1 -y "$BIGDIR/big-m1.arj" text.bin >/dev/null)
    touch "$BIGDIR/done-$BIG_STORED_MB-$BIG_PACKED_MB"
fi


echo "corpus: $((CORPUS_BYTES / 1048576)) MB in $(ls "$CORPUS" | wc -l) files; best of $RUNS; output in $OUT"
printf '%-5s %-6s %6s | %7s %7s %7s %7s | %6s %6s %6s %6s | %5s %5s %8s %7s %s\n' \
    method ours arcMB ours_s arj_s 7z_s base_s ours_c arj_c 7z_c base_c wall cpu vs peakMB output
for m in 0 1 4; do
    arc=$WORK/m$m.arj
    out=$OUT
    time_best "$out" sh -c "cd '$out' && exec arj x -y '$arc'"; t_arj=$T; c_arj=$C
    time_best "$out" 7z x -y -o"$out" "$arc"; t_7z=$T; c_7z=$C
    if [[ $m == 0 ]]; then
        # the same bytes in the same files, copied
        time_best "$out" cp -r --reflink=never "$CORPUS/." "$out/"; t_base=$T; c_base=$C; vs=copy
    else
        t_base=$(awk "BEGIN{print ($t_arj < $t_7z) ? $t_arj : $t_7z}")
        c_base=$(awk "BEGIN{print ($c_arj < $c_7z) ? $c_arj : $c_7z}"); vs=fastest
    fi
    for ours in "${OURS_NAMES[@]}"; do
        if [[ $ours == kelt ]]; then
            time_best "$out" "$KELT" x "$arc" "$out/" -y
        else
            time_best "$out" "$BUILD/bench/arj_extract_driver" "$arc" "$out"
        fi
        check=$(diff -rq "$CORPUS" "$out" >/dev/null 2>&1 && echo identical || echo DIFFERENT)
        printf '%-5s %-6s %6.1f | %7s %7s %7s %7s | %6s %6s %6s %6s | %5s %5s %8s %7.1f %s\n' "-m$m" "$ours" \
            "$(awk "BEGIN{print $(stat -c %s "$arc")/1048576}")" "$T" "$t_arj" "$t_7z" "$t_base" \
            "$C" "$c_arj" "$c_7z" "$c_base" "$(ratio "$T" "$t_base")" "$(ratio "$C" "$c_base")" \
            "$vs" "$(awk "BEGIN{print $KB/1024}")" "$check"
    done
done
if (( BIG )); then
    echo
    echo "single large members against the fastest peer (arj x, 7z x, and for stored data cp of the file)"
    printf '%-7s %-6s %6s | %7s %7s %-5s | %6s %6s | %5s %5s | %7s %5s | %7s %7s %s\n' \
        member ours MB ours_s peer_s peer ours_c peer_c wall cpu 7z_s vs7z peakMB peerMB output
    for m in 0 1; do
        arc=$BIGDIR/big-m$m.arj
        if [[ $m == 0 ]]; then src=$BIGDIR/stored; else src=$BIGDIR/packed; fi
        name=$(ls "$src")
        out=$OUT
        # the fastest peer by wall time; its CPU time and peak memory with it
        t_peer=""
        for peer in arj 7z cp; do
            case $peer in
                arj) time_best "$out" sh -c "cd '$out' && exec arj x -y '$arc'" ;;
                7z) time_best "$out" 7z x -y -o"$out" "$arc"; t_7z=$T ;;
                cp) [[ $m == 0 ]] || continue
                    time_best "$out" cp --reflink=never "$src/$name" "$out/" ;;
            esac
            if [[ -z $t_peer ]] || awk "BEGIN{exit !($T < $t_peer)}"; then
                t_peer=$T; c_peer=$C; kb_peer=$KB; peer_name=$peer
            fi
        done
        for ours in "${OURS_NAMES[@]}"; do
            if [[ $ours == kelt ]]; then
                time_best "$out" "$KELT" x "$arc" "$out/" -y
            else
                time_best "$out" "$BUILD/bench/arj_extract_driver" "$arc" "$out"
            fi
            check=$(cmp -s "$src/$name" "$out/$name" && echo identical || echo DIFFERENT)
            printf '%-7s %-6s %6.0f | %7s %7s %-5s | %6s %6s | %5s %5s | %7s %5s | %7.1f %7.1f %s\n' "big-m$m" "$ours" \
                "$(awk "BEGIN{print $(stat -c %s "$src/$name")/1048576}")" "$T" "$t_peer" "$peer_name" \
                "$C" "$c_peer" "$(ratio "$T" "$t_peer")" "$(ratio "$C" "$c_peer")" "$t_7z" "$(ratio "$T" "$t_7z")" \
                "$(awk "BEGIN{print $KB/1024}")" "$(awk "BEGIN{print $kb_peer/1024}")" "$check"
        done
    done
fi
echo "ours: kelt = kelt x (the whole library), driver = format reader and decoders alone"
echo "ratios: ours / base (wall and CPU); base is a plain copy for -m0, the faster peer otherwise;"
echo "        for the single large members, ours / the fastest peer, and ours / 7z x (vs7z)"
echo "targets: -m1/-m4 <= 0.65 of the fastest peer; -m0 <= 1.20 of a copy; big-m0 <= 0.80 of 7z x; peak < 16 MB"
