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
edits=("" "--brightness 20" "--brightness -20" "--contrast 25" "--contrast -25"
       "--saturation 30" "--saturation -30" "--invert" "--blur-sharpen 3" "--blur-sharpen -3")
for i in $(seq 0 19); do
    turn=""
    [ "$i" -ge 10 ] && turn="--rotate right --rotate right"
    # shellcheck disable=SC2086
    "$cli" edit "$work/base.png" -o "$work/photos/photo$(printf %02d "$i").jpg" ${edits[$((i % 10))]} $turn
done

seconds() { date +%s.%N; }
run() {
    local jobs=$1 start end
    start=$(seconds)
    "$cli" batch "$work"/photos/*.jpg --out-dir "$work/jobs$jobs" --style "$style" --jobs "$jobs" >/dev/null 2>&1
    end=$(seconds)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
t1=$(run 1)
t2=$(run 2)
diff -r "$work/jobs1" "$work/jobs2" >/dev/null || { echo "--jobs 2 wrote other bytes than --jobs 1" >&2; exit 1; }
printf 'style %s, 20 x 4 MP: --jobs 1 %.1f s, --jobs 2 %.1f s, speed-up %.2f\n' \
    "$style" "$t1" "$t2" "$(awk -v a="$t1" -v b="$t2" 'BEGIN { print a / b }')"
