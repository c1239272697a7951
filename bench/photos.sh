#!/usr/bin/env bash
# Real photographs for benchmarks and picture checks, at 1, 4 and 12 megapixels.
#
#   bench/photos.sh [DIR]      (default: build/photos)
#
# The photographs come from Debian's mate-backgrounds package (GPL-2+, authors
# in its copyright file): the package is downloaded, not installed, and only
# four of its nature photographs are kept. Each is scaled (Lanczos, aspect kept)
# to about 1, 4 and 12 million pixels and written as DIR/<name>_<N>mp.png.
# Nothing is committed: the pictures are made again on any machine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/build/photos}")
photos=(LadyBird Garden Storm Dune)
sizes=(1 4 12)

done_already=1
for p in "${photos[@]}"; do
    for s in "${sizes[@]}"; do [ -s "$out/${p}_${s}mp.png" ] || done_already=0; done
done
[ "$done_already" = 1 ] && { echo "$out"; exit 0; }

if ! command -v convert >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends imagemagick >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download mate-backgrounds >/dev/null 2>&1) || {
    echo "photos.sh: could not download Debian's mate-backgrounds package" >&2
    exit 1
}
dpkg-deb -x "$work"/mate-backgrounds_*.deb "$work/x"
mkdir -p "$out"
for p in "${photos[@]}"; do
    src="$work/x/usr/share/backgrounds/mate/nature/$p.jpg"
    [ -f "$src" ] || { echo "photos.sh: $p.jpg is not in the package" >&2; exit 1; }
    for s in "${sizes[@]}"; do
        # Written under a temporary name and renamed, so a stopped run leaves no half picture.
        convert "$src" -filter Lanczos -resize "${s}000000@" -strip "$out/.${p}_${s}mp.png"
        mv "$out/.${p}_${s}mp.png" "$out/${p}_${s}mp.png"
    done
done
cp "$work/x/usr/share/doc/mate-backgrounds/copyright" "$out/COPYRIGHT.mate-backgrounds"
echo "$out"
