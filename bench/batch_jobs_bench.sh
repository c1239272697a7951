#!/usr/bin/env bash
# Wall time of a batch of 20 photographs of 4 megapixels (2309 x 1732) drawn
# with --jobs 1 and with --jobs 2, and the speed-up; the two batches' outputs
# are checked to be the same bytes.
#
#   bench/batch_jobs_bench.sh [BRUSHVALE_CLI [STYLE]]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$here/build/src/cli/brushvale-cli}")
style=${2:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The test photograph enlarged to 4 MP, then 20 variants of it (turned, mirrored
# by two turns, lighter, darker, more or less contrast) so that no two are alike.
mkdir -p "$work/photos"
"$cli" edit "$here/tests/data/golden/fixture.png" -o "$work/base.png" --resize 2309x1732
edits=("--brightness 5" "--brightness 20" "--brightness -20" "--contrast 25" "--contrast -25"
       "--saturation 30" "--saturation -30" "--invert" "--blur-sharpen 3" "--blur-sharpen -3")
for i in $(seq 0 19); do
    turn=""
    [ "$i" -ge 10 ] && turn="--rotate right --rotate right"
    # shellcheck disable=SC2086
    "$cli" edit "$work/base.png" -o "$work/photos/photo$(printf %02d "$i").jpg" ${edits[$((i % 10))]} $turn
done

# Prints the wall, user and system seconds of one batch.
run() {
    local jobs=$1 TIMEFORMAT='%R %U %S'
    { time "$cli" batch "$work"/photos/*.jpg --out-dir "$work/jobs$jobs" --style "$style" \
        --jobs "$jobs" >/dev/null 2>&1; } 2>&1
}
read -r w1 u1 s1 < <(run 1)
read -r w2 u2 s2 < <(run 2)
diff -r "$work/jobs1" "$work/jobs2" >/dev/null || { echo "--jobs 2 wrote other bytes than --jobs 1" >&2; exit 1; }
# Processor seconds per wall second: how many cores a batch kept busy.
awk -v style="$style" -v w1="$w1" -v c1="$(awk -v a="$u1" -v b="$s1" 'BEGIN { print a + b }')" \
    -v w2="$w2" -v c2="$(awk -v a="$u2" -v b="$s2" 'BEGIN { print a + b }')" 'BEGIN {
    printf "style %s, 20 x 4 MP: --jobs 1 %.1f s (%.1f cores busy), --jobs 2 %.1f s (%.1f cores busy), speed-up %.2f\n",
        style, w1, c1 / w1, w2, c2 / w2, w1 / w2 }'
