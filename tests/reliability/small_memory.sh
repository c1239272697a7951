#!/usr/bin/env bash
# Runs the command line on every hostile file of tests/data/hostile, and on
# devices in place of files, with the address space limited to 1 GiB. A file
# that is not what it claims must be refused with a message on stderr (a
# non-zero exit, not a signal); a legal picture too large for 1 GiB may be
# refused or read. An abort, a crash, a silent failure or a run of more than
# 120 s (a hang) fails the case.
# Usage: small_memory.sh CLI SOURCE_DIR
set -uo pipefail
cli=${1:?brushvale-cli}
src=${2:?source directory}
hostile="$src/tests/data/hostile"
small="$src/tests/data/golden/style_00.png"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
limit=120  # a guard against hangs, not a speed test: loaded CI machines are slow
# check refuse|either NAME ARGS...: runs brushvale-cli ARGS under the limit.
check() {
    local expect=$1 name=$2
    shift 2
    local started=$SECONDS
    # The outer subshell keeps the shell's own "Killed" notices out of the log.
    local rc
    rc=$( (
        (ulimit -v 1048576 && exec timeout -s KILL $limit "$cli" "$@") >"$work/out" 2>"$work/err" \
            </dev/null
        echo $?
    ) 2>/dev/null)
    local took=$((SECONDS - started))
    local message
    message=$(head -c 300 "$work/err" | tr '\n' ' ')
    if [ $rc -eq 0 ] && [ "$expect" = refuse ]; then
        echo "FAILED   $name: accepted, should be refused"
        failures=$((failures + 1))
    elif [ $rc -eq 0 ]; then
        echo "ok       $name: accepted (${took} s)"
    elif [ $rc -eq 137 ] && [ $took -ge $limit ]; then
        echo "FAILED   $name: still running after $limit s"
        failures=$((failures + 1))
    elif [ $rc -ge 128 ]; then
        echo "FAILED   $name: killed by signal $((rc - 128)) after ${took} s: $message"
        failures=$((failures + 1))
    elif [ ! -s "$work/err" ]; then
        echo "FAILED   $name: exit $rc without a message"
        failures=$((failures + 1))
    else
        echo "ok       $name: refused (exit $rc, ${took} s): $message"
    fi
    rm -f "$work"/result.*
}

# Pictures claiming more pixels than their bytes can hold, and a cut scan.
for picture in huge_claim.png huge_claim_idat.png patched_frame.jpg truncated.jpg; do
    check refuse "$picture as a picture" edit "$hostile/$picture" -o "$work/result.png" --invert
done
# Legal flat pictures of 300 megapixels: read quickly, or refused for memory.
for picture in flat_screen.gif flat_rle.bmp; do
    check either "$picture as a picture" edit "$hostile/$picture" -o "$work/result.png" --invert
done
check refuse "65500 x 1 custom brush" render "$small" -o "$work/result.png" --style 4 \
    --brush "$hostile/brush_65500x1.png"
for params in random.bvp empty.bvp; do
    check refuse "$params as parameters" render "$small" -o "$work/result.png" \
        --params "$hostile/$params"
    check refuse "$params shown" params show "$hostile/$params"
done
# A device has no size to trust: what is read must be capped.
check refuse "/dev/zero as a picture" edit /dev/zero -o "$work/result.png" --invert
check refuse "/dev/zero as parameters" render "$small" -o "$work/result.png" --params /dev/zero
check refuse "/dev/zero as a brush" render "$small" -o "$work/result.png" --style 4 \
    --brush /dev/zero
check refuse "/dev/zero shown as parameters" params show /dev/zero

if [ $failures -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
