#!/usr/bin/env bash
# One batch spread over three shards by GNU Parallel, checked against the same
# batch run once with --jobs 1: the union of the shards' outputs must equal it
# byte for byte.
#
#   bench/batch_parallel.sh [BRUSHVALE_CLI [WORK_FOLDER]]
#
# The twelve photographs are the test photograph (tests/data/golden/fixture.png)
# resized to twelve sizes and saved as JPEG, PNG and BMP. GNU Parallel starts
# the shards through its remote-login machinery with ":" (this machine) as the
# login; on a cluster, list the machines instead (-S host1,host2,host3) and
# give them a shared output folder (see "Batches across machines" in README.md).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$here/build/src/cli/brushvale-cli}")
work=${2:-$(mktemp -d)}
[ -n "${2:-}" ] || trap 'rm -rf "$work"' EXIT
command -v parallel >/dev/null || { echo "GNU Parallel (Debian package parallel) is missing" >&2; exit 1; }

mkdir -p "$work/photos"
sizes=(120x90 160x120 200x150 240x180 280x210 320x240 360x270 400x300 480x360 560x420 640x480 800x600)
formats=(jpg png bmp)
for i in "${!sizes[@]}"; do
    name=$(printf 'photo %02d.%s' "$i" "${formats[$((i % 3))]}")
    "$cli" edit "$here/tests/data/golden/fixture.png" -o "$work/photos/$name" --resize "${sizes[$i]}"
done

# The style draws from the generator's running state and the frame paints random
# strokes: outputs that depended on the order of the files would differ.
style=(--style 10 --frame brushstrokes --texture 2)

"$cli" batch "$work"/photos/* --out-dir "$work/single" --jobs 1 "${style[@]}" >/dev/null

# Each shard is given the list in reverse order: it sorts the list and keeps its share.
# The command is one shell line, each path quoted (the names have spaces).
photos=("$work"/photos/*)
reversed=()
for ((i = ${#photos[@]} - 1; i >= 0; i--)); do reversed+=("${photos[$i]}"); done
line="$(printf '%q ' "$cli" batch "${reversed[@]}" --out-dir "$work/sharded" "${style[@]}")"
line+="--shard {}/3 > $(printf '%q' "$work")/shard-{}.txt"
parallel --will-cite -S : --jobs 3 --halt now,fail=1 "$line" ::: 0 1 2

count=$(ls "$work/single" | wc -l)
[ "$count" -eq 12 ] || { echo "the single batch wrote $count files, not 12" >&2; exit 1; }
for k in 0 1 2; do
    [ "$(wc -l < "$work/shard-$k.txt")" -eq 4 ] || { echo "shard $k did not write 4 files" >&2; exit 1; }
done
if ! diff -r "$work/single" "$work/sharded"; then
    echo "the shards' outputs differ from the single batch" >&2
    exit 1
fi
echo "3 shards through GNU Parallel = one --jobs 1 batch: $count files, byte for byte"
