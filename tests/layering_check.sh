#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own.
# Layers, bottom to top; cli and ui sit on top of app.
set -u
src=${1:?usage: layering_check.sh SRC_DIR}
layers=(core kernels styles finishing document io automation app cli ui)
rank() { local i; for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done; echo -1; }
# io (picture codecs) needs only core, and every layer above core may read pictures:
# it shares the rank of kernels.
rank_of() { case "$1" in io) rank kernels ;; *) rank "$1" ;; esac; }
bad=0
while IFS= read -r file; do
    rel=${file#"$src"/}
    own=${rel%%/*}
    own_rank=$(rank_of "$own")
    [ "$own_rank" -lt 0 ] && continue
    while IFS= read -r inc; do
        target=${inc%%/*}
        target_rank=$(rank_of "$target")
        [ "$target_rank" -lt 0 ] && continue
        if [ "$target" = cli ] || [ "$target" = ui ]; then
            [ "$target" != "$own" ] && { echo "$rel includes $inc (a front end)"; bad=1; }
            continue
        fi
        if [ "$target_rank" -gt "$own_rank" ]; then
            echo "$rel includes $inc from a layer above"; bad=1
        fi
    done < <(grep -oE '^#include "[^"]+"' "$file" | sed -E 's/#include "([^"]+)"/\1/')
done < <(find "$src" -name '*.h' -o -name '*.cpp')
if [ "$bad" -ne 0 ]; then exit 1; fi
echo "layering: ok"
