#!/usr/bin/env bash
# Draws every style on the sample picture with brushvale-cli, for the
# style-sample pop-up of the parameters window (assets/samples/styles/) and
# the gallery of the README (docs/gallery/). The samples are the program's
# own renders, with the catalogue's default slots and a fixed seed.
#
# Usage: tools/make_style_samples.sh [path of brushvale-cli]
#        (default: build/src/cli/brushvale-cli of the repo)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$repo/build/src/cli/brushvale-cli}
samples=$repo/assets/samples/styles
gallery=$repo/docs/gallery
render_size=400x518   # the sample picture (602 x 779) at two thirds
sample_size=200x259   # the pop-up's sample
gallery_size=160x207  # the README's thumbnails
seed=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$samples" "$gallery"

"$cli" edit "$repo/assets/samples/source.png" -o "$work/source.png" --resize "$render_size"
"$cli" edit "$repo/assets/samples/result.png" -o "$work/result.png" --resize "$render_size"

count=$("$cli" styles | wc -l)
for ((code = 0; code < count; code++)); do
    name=$(printf 'style_%02d' "$code")
    "$cli" render "$work/source.png" --result "$work/result.png" --style "$code" \
        --seed "$seed" -o "$work/$name.png"
    "$cli" edit "$work/$name.png" -o "$samples/$name.jpg" --resize "$sample_size"
    "$cli" edit "$work/$name.png" -o "$gallery/$name.jpg" --resize "$gallery_size"
    echo "$name: $("$cli" styles | sed -n "$((code + 1))p" | cut -f2)"
done
