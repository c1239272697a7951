#!/usr/bin/env bash
# Takes the screenshots the AppStream metainfo shows (published on the project's
# web site under screenshots/): the program under a virtual X server, one
# style drawn on the sample picture, through its --screenshot switch.
#
# Usage: packaging/make_screenshots.sh PATH/TO/brushvale [OUTPUT_FOLDER]
set -euo pipefail
program=${1:?usage: make_screenshots.sh PATH/TO/brushvale [OUTPUT_FOLDER]}
out=${2:-$(cd "$(dirname "$0")" && pwd)/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fresh settings folder, so that no earlier window geometry applies.
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export BRUSHVALE_NO_UPDATE_CHECK=1
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$out"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# name, style code
for shot in pen-and-ink:3 brushstrokes:5; do
    timeout 120 xvfb-run -a -s "-screen 0 1600x900x24" \
        "$program" --render-style "${shot#*:}" --screenshot "$out/${shot%%:*}.png"
done
