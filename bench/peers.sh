#!/usr/bin/env bash
# Every style beside the open tool of its family, on the same real photographs,
# whole process (PNG in, PNG out), and the table of ratios in bench/README.md.
#
#   bench/peers.sh [options]
#     --sizes "1 4 12"     megapixel sizes of the photographs (default: 1 4 12)
#     --styles "0-30"      style codes: a list and ranges, e.g. "12 26 0-3" (default: all)
#     --photo NAME         LadyBird, Garden, Storm or Dune (default: LadyBird)
#     --photos DIR         where bench/photos.sh puts them (default: build/photos)
#     --cli PATH           brushvale-cli to time (default: build/src/cli/brushvale-cli,
#                          built with -j2 when missing)
#     --readme FILE        the file whose peers section is rewritten (default:
#                          bench/README.md); --no-readme prints the table only
#     --section NAME       the README section to rewrite (default: main); runs of
#                          different sizes or styles keep a section each
#     --core               time the core steps (brushvale-cli edit: invert, brightness,
#                          saturation, 3 x 3 blur and sharpen, median, automatic
#                          contrast) beside ImageMagick and OpenCV instead of the styles
#     --repeat N           run every program N times and keep its smallest processor
#                          time (default: 1); small pictures need a few on a busy machine
#     --keep DIR           keep the pictures drawn (default: thrown away)
#
# Run by hand, not in CI: all 31 styles at 12 MP take the best part of an hour on a
# quiet 2-core machine. It installs what it needs from Debian (ImageMagick, G'MIC,
# OpenCV for Python, GNU time) when missing, so it runs on a fresh machine.
#
# Every program runs as its own process under GNU time: processor time (user +
# system, all threads), wall time and peak resident memory. A tool's "effect" is
# its processor time minus that of its own plain read-and-write run on the same
# picture (brushvale-cli: code 14, which only copies the source when no frame,
# texture or text is set; ImageMagick: convert IN OUT; G'MIC: gmic IN -o OUT;
# OpenCV: imread + imwrite), so the PNG codecs of each side cancel out. Processor
# time is compared because other work on a shared machine stretches wall time.
# The growth exponent is the slope of log(effect) against log(pixels) over the
# sizes run: 1.0 is linear in the number of pixels.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

sizes="1 4 12"
styles="0-30"
photo=LadyBird
photos="$here/build/photos"
cli="$here/build/src/cli/brushvale-cli"
readme="$here/bench/README.md"
keep=""
section=main
core=0
repeat=1
while [ $# -gt 0 ]; do
    case "$1" in
        --sizes) sizes=$2; shift 2 ;;
        --styles) styles=$2; shift 2 ;;
        --photo) photo=$2; shift 2 ;;
        --photos) photos=$2; shift 2 ;;
        --cli) cli=$2; shift 2 ;;
        --readme) readme=$2; shift 2 ;;
        --no-readme) readme=""; shift ;;
        --keep) keep=$2; shift 2 ;;
        --section) section=$2; shift 2 ;;
        --core) core=1; shift ;;
        --repeat) repeat=$2; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) echo "peers.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
    esac
done

# --- What the comparison needs, from Debian --------------------------------------
py=/usr/bin/python3  # Debian's interpreter, the one python3-opencv installs into
missing=()
command -v convert >/dev/null || missing+=(imagemagick)
command -v gmic >/dev/null || missing+=(gmic)
[ -x /usr/bin/time ] || missing+=(time)
{ [ -x "$py" ] && "$py" -c 'import cv2' 2>/dev/null; } || missing+=(python3-opencv)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    echo "peers.sh: installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
fi

photos=$(realpath -m "$photos")
for s in $sizes; do
    [ -s "$photos/${photo}_${s}mp.png" ] || { "$here/bench/photos.sh" "$photos" >/dev/null; break; }
done
if [ ! -x "$cli" ]; then
    echo "peers.sh: building brushvale-cli" >&2
    cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBRUSHVALE_BUILD_GUI=OFF -DBRUSHVALE_BUILD_BENCH=OFF -DBRUSHVALE_BUILD_TOOLS=OFF >&2
    cmake --build "$here/build" -j2 --target brushvale-cli >&2
fi

codes=()
for part in $styles; do
    if [[ $part == *-* ]]; then
        for ((c = ${part%-*}; c <= ${part#*-}; c++)); do codes+=("$c"); done
    else
        codes+=("$part")
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=${keep:-$work/out}
mkdir -p "$out"

# --- The open tools --------------------------------------------------------------
# OpenCV effects, one small program: peers_cv.py OP IN OUT.
cat >"$work/peers_cv.py" <<'EOF'
import sys
import cv2
import numpy as np

op, src, dst = sys.argv[1:4]
img = cv2.imread(src, cv2.IMREAD_COLOR)
if op == "plain":
    out = img
elif op == "cartoon":  # bilateral smoothing + adaptive-threshold edges
    grey = cv2.medianBlur(cv2.cvtColor(img, cv2.COLOR_BGR2GRAY), 7)
    edges = cv2.adaptiveThreshold(grey, 255, cv2.ADAPTIVE_THRESH_MEAN_C, cv2.THRESH_BINARY, 9, 2)
    colour = cv2.bilateralFilter(img, 9, 75, 75)
    out = cv2.bitwise_and(colour, colour, mask=edges)
elif op == "oil":
    out = cv2.xphoto.oilPainting(img, 7, 1)
elif op == "dodge":  # colour-dodge pencil sketch
    grey = cv2.cvtColor(img, cv2.COLOR_BGR2GRAY)
    blur = cv2.GaussianBlur(255 - grey, (21, 21), 0)
    out = cv2.divide(grey, 255 - blur, scale=256)
elif op == "pencil_colour":
    out = cv2.pencilSketch(img, sigma_s=60, sigma_r=0.07, shade_factor=0.05)[1]
elif op == "sobel":
    grey = cv2.cvtColor(img, cv2.COLOR_BGR2GRAY)
    gx = cv2.Sobel(grey, cv2.CV_16S, 1, 0)
    gy = cv2.Sobel(grey, cv2.CV_16S, 0, 1)
    out = 255 - cv2.addWeighted(cv2.convertScaleAbs(gx), 0.5, cv2.convertScaleAbs(gy), 0.5, 0)
elif op == "canny":
    out = 255 - cv2.Canny(cv2.cvtColor(img, cv2.COLOR_BGR2GRAY), 60, 150)
elif op == "median_bilateral":
    out = cv2.bilateralFilter(cv2.medianBlur(img, 7), 9, 75, 75)
elif op == "stylization":
    out = cv2.stylization(img, sigma_s=60, sigma_r=0.45)
elif op == "mean_shift":
    out = cv2.pyrMeanShiftFiltering(img, 10, 30)
elif op == "median3":
    out = cv2.medianBlur(img, 3)
elif op == "box3":
    out = cv2.blur(img, (3, 3))
elif op == "equalize":
    out = cv2.merge([cv2.equalizeHist(c) for c in cv2.split(img)])
else:
    sys.exit("peers_cv.py: unknown operation " + op)
cv2.imwrite(dst, out, [cv2.IMWRITE_PNG_COMPRESSION, 3])
EOF

# The family tool of each style: "label|command", IN and OUT replaced when run.
cv="$py $work/peers_cv.py"
peer_of() {
    case "$1" in
        0) echo "OpenCV colour-dodge pencil sketch|$cv dodge IN OUT" ;;
        1) echo "OpenCV Sobel sketch|$cv sobel IN OUT" ;;
        2) echo "OpenCV pencilSketch (colour)|$cv pencil_colour IN OUT" ;;
        3 | 21) echo "OpenCV Canny lines|$cv canny IN OUT" ;;
        4 | 8 | 27) echo "OpenCV stylization|$cv stylization IN OUT" ;;
        5 | 7 | 15 | 20 | 28 | 30) echo "G'MIC fx_painting|gmic -v -1 IN fx_painting 10,1.5,2,0,0,0 -o OUT" ;;
        6) echo "OpenCV median 7 + bilateral 9|$cv median_bilateral IN OUT" ;;
        9) echo "OpenCV xphoto oilPainting 7,1|$cv oil IN OUT" ;;
        10) echo "ImageMagick -scale 5% -scale 2000%|convert IN -scale 5% -scale 2000% OUT" ;;
        11) echo "ImageMagick ordered dither c7x7b,6|convert IN -ordered-dither c7x7b,6 OUT" ;;
        12) echo "ImageMagick -modulate 100,130|convert IN -modulate 100,130 OUT" ;;
        13) echo "ImageMagick blend 50%|convert IN IN -compose blend -define compose:args=50 -composite OUT" ;;
        14) echo "(plain copy)|" ;;
        16) echo "OpenCV colour-dodge pencil sketch|$cv dodge IN OUT" ;;
        17 | 18) echo "OpenCV cartoon (bilateral + adaptive threshold)|$cv cartoon IN OUT" ;;
        19) echo "ImageMagick -sepia-tone 80%|convert IN -sepia-tone 80% OUT" ;;
        22 | 25) echo "ImageMagick -paint 3|convert IN -paint 3 OUT" ;;
        23) echo "ImageMagick -charcoal 2|convert IN -charcoal 2 OUT" ;;
        24) echo "ImageMagick -sketch 0x20+120|convert IN -sketch 0x20+120 OUT" ;;
        26) echo "ImageMagick grey ordered dither h8x8a|convert IN -colorspace gray -ordered-dither h8x8a OUT" ;;
        29) echo "OpenCV pyrMeanShiftFiltering 10,30|$cv mean_shift IN OUT" ;;
        *) echo "(none)|" ;;
    esac
}
# The core steps: "name|our edit options|tool label|tool command".
core_steps=(
    "invert|--invert|ImageMagick -negate|convert IN -negate OUT"
    "brightness 30|--brightness 30|ImageMagick -modulate 130|convert IN -modulate 130 OUT"
    "saturation 40|--saturation 40|ImageMagick -modulate 100,140|convert IN -modulate 100,140 OUT"
    "3 x 3 smoothing|--blur-sharpen -1|OpenCV blur 3 x 3|$cv box3 IN OUT"
    "median 3 x 3 (simplify 3)|--median 1|OpenCV medianBlur 3|$cv median3 IN OUT"
    "automatic contrast (equalise, adaptive, boost)|--auto-contrast|OpenCV equalizeHist per channel|$cv equalize IN OUT"
)
# The plain read-and-write run of the tool a command starts with.
plain_of() {
    case "$1" in
        convert*) echo "convert IN OUT" ;;
        gmic*) echo "gmic -v -1 IN -o OUT" ;;
        "$py"*) echo "$cv plain IN OUT" ;;
    esac
}

# OpenMP threads (ImageMagick, OpenCV) sleep instead of spinning while they wait:
# spinning on a busy machine would count as processor time of the tool.
export OMP_WAIT_POLICY=PASSIVE

# --- Timing ------------------------------------------------------------------------
results="$work/results.tsv"  # size kind key cpu wall rss_kb
: >"$results"
: >"$work/names.tsv"
# run SIZE KIND KEY COMMAND...: one process under GNU time, its figures appended.
run() {
    local size=$1 kind=$2 key=$3 i best=""
    shift 3
    for ((i = 0; i < repeat; i++)); do
        if ! /usr/bin/time -f '%U %S %e %M' -o "$work/time" "$@" >"$work/log" 2>&1; then
            echo "peers.sh: failed ($kind $key at $size MP): $*" >&2
            tail -3 "$work/log" >&2
            return 0
        fi
        read -r user sys wall rss <"$work/time"
        local cpu
        cpu=$(awk "BEGIN{print $user + $sys}")
        if [ -z "$best" ] || awk "BEGIN{exit !($cpu < ${best%% *})}"; then best="$cpu $wall $rss"; fi
    done
    read -r cpu wall rss <<<"$best"
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$size" "$kind" "$key" "$cpu" "$wall" "$rss" >>"$results"
}
subst() { local c=${1//IN/$2}; echo "${c//OUT/$3}"; }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
started=$(date -u '+%Y-%m-%d %H:%M UTC')
for s in $sizes; do
    in="$photos/${photo}_${s}mp.png"
    echo "peers.sh: $in" >&2
    run "$s" plain brushvale "$cli" render "$in" --style 14 -o "$out/plain_$s.png"
    declare -A plain_done=()
    if [ "$core" = 1 ]; then
        keys=("${!core_steps[@]}")
    else
        keys=("${codes[@]}")
    fi
    for key in "${keys[@]}"; do
        if [ "$core" = 1 ]; then
            IFS='|' read -r name ours label cmd <<<"${core_steps[$key]}"
            echo "  $name" >&2
            # shellcheck disable=SC2086
            run "$s" style "$key" "$cli" edit "$in" $ours -o "$out/core${key}_$s.png"
        else
            echo "  style $key" >&2
            run "$s" style "$key" "$cli" render "$in" --style "$key" --seed 1 -o "$out/style${key}_$s.png"
            IFS='|' read -r label cmd <<<"$(peer_of "$key")"
        fi
        [ -n "$cmd" ] || continue
        tool=${cmd%% *}
        tool=${tool##*/}
        if [ -z "${plain_done[$tool]:-}" ]; then
            # shellcheck disable=SC2046
            run "$s" plain "$tool" $(subst "$(plain_of "$cmd")" "$in" "$out/plain_${tool}_$s.png")
            plain_done[$tool]=1
        fi
        # shellcheck disable=SC2046
        run "$s" peer "$key" $(subst "$cmd" "$in" "$out/peer${key}_$s.png")
    done
    unset plain_done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

# --- The table ------------------------------------------------------------------------
table="$work/table.md"
if [ "$core" = 1 ]; then
    for key in "${!core_steps[@]}"; do
        IFS='|' read -r name ours label cmd <<<"${core_steps[$key]}"
        tool=${cmd%% *}
        printf '%s\t%s\t%s\n' "$key" "$label" "${tool##*/}"
        printf '%s\t%s\n' "$key" "$name" >>"$work/names.tsv"
    done >"$work/peers.tsv"
else
    for code in "${codes[@]}"; do
        IFS='|' read -r label cmd <<<"$(peer_of "$code")"
        tool=${cmd%% *}
        printf '%s\t%s\t%s\n' "$code" "$label" "${tool##*/}"
    done >"$work/peers.tsv"
    "$cli" styles >"$work/names.tsv"
fi
"$py" - "$results" "$work/peers.tsv" "$work/names.tsv" "$sizes" "$core" >"$table" <<'EOF'
import math, sys

results, peers_file, names_file, sizes, core = sys.argv[1:6]
sizes = [int(s) for s in sizes.split()]
cpu, wall, rss = {}, {}, {}
for line in open(results):
    size, kind, key, c, w, r = line.rstrip("\n").split("\t")
    cpu[(int(size), kind, key)] = float(c)
    wall[(int(size), kind, key)] = float(w)
    rss[(int(size), kind, key)] = int(r)
names = dict(l.rstrip("\n").split("\t", 1) for l in open(names_file) if "\t" in l)
peers = [l.rstrip("\n").split("\t") for l in open(peers_file)]

def pixels(size):
    return size * 1e6  # photos.sh makes each size within a few per cent of this

def effect(size, kind, key, plain_key):
    c = cpu.get((size, kind, key))
    p = cpu.get((size, "plain", plain_key))
    if c is None or p is None:
        return None
    return max(c - p, 0.005)

def fmt(v):
    if v is None:
        return "-"
    return f"{v:.2f}" if v < 10 else f"{v:.1f}"

def exponent(points):
    pts = [(math.log(pixels(s)), math.log(e)) for s, e in points if e is not None and e >= 0.02]
    if len(pts) < 2:
        return "-"
    mx = sum(x for x, _ in pts) / len(pts)
    my = sum(y for _, y in pts) / len(pts)
    den = sum((x - mx) ** 2 for x, _ in pts)
    return f"{sum((x - mx) * (y - my) for x, y in pts) / den:.2f}" if den else "-"

big = max(sizes)
head = (["", "step"] if core == "1" else ["code", "style"]) + [f"ours {s} MP" for s in sizes] + ["growth"]
head += ["family tool"] + [f"tool {s} MP" for s in sizes] + [f"ratio {s} MP" for s in sizes]
head += [f"peak MB {big} MP", "pictures"]
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for code, label, tool in peers:
    ours = [effect(s, "style", code, "brushvale") for s in sizes]
    theirs = [effect(s, "peer", code, tool) if tool else None for s in sizes]
    ratio = [fmt(o / t) if o is not None and t is not None else "-" for o, t in zip(ours, theirs)]
    peak = rss.get((big, "style", code))
    row = [code, names.get(code, "?")] + [fmt(o) for o in ours] + [exponent(zip(sizes, ours))]
    row += [label] + [fmt(t) for t in theirs] + ratio
    row += [str(peak // 1024) if peak else "-",
            f"{peak * 1024 / (big * 1e6 * 3):.1f}" if peak else "-"]
    print("| " + " | ".join(row) + " |")
print()
print("Plain read-and-write runs (processor s, subtracted above):")
print()
print("| program | " + " | ".join(f"{s} MP" for s in sizes) + " |")
print("|---|" + "---|" * len(sizes))
for key in sorted({k for (_, kind, k) in cpu if kind == "plain"}):
    print(f"| {key} | " + " | ".join(fmt(cpu.get((s, 'plain', key))) for s in sizes) + " |")
EOF

{
    echo "<!-- peers.sh $section: this section is rewritten by bench/peers.sh -->"
    echo "### Side by side with the open tools (\`peers.sh --section $section\`)"
    echo
    if [ "$core" = 1 ]; then what="the core steps (brushvale-cli edit)"; else what="styles ${styles}"; fi
    echo "Run of $started: photograph ${photo} at ${sizes// /, } MP, $what;"
    echo "load average $load_before before and $load_after after (2 cores)."
    echo "Processor seconds (user + system, all threads) of the whole process, PNG in"
    echo "and out, minus the same program's plain read-and-write run; ratio = ours /"
    echo "tool (below 1: we are faster); growth = exponent of the cost in the number of"
    echo "pixels (1.0 linear); peak = largest resident memory of brushvale-cli at the"
    echo "largest size, and in pictures of that size (the aim: at most 8; the program"
    echo "and its libraries alone take about 15 MB, so small sizes read high)."
    echo "Each program ran $repeat time(s); the smallest processor time is kept."
    echo
    cat "$table"
    echo "<!-- peers.sh $section: end -->"
} >"$work/section.md"

if [ -n "$readme" ]; then
    "$py" - "$readme" "$work/section.md" "$section" <<'EOF'
import sys
readme, section, name = sys.argv[1:4]
text = open(readme).read()
new = open(section).read()
begin, end = f"<!-- peers.sh {name}: this section", f"<!-- peers.sh {name}: end -->"
if begin in text and end in text:
    a = text.index(begin)
    b = text.index(end) + len(end) + 1
    text = text[:a] + new + text[b:]
else:
    text = text.rstrip("\n") + "\n\n" + new
tmp = readme + ".tmp"
open(tmp, "w").write(text)
import os
os.replace(tmp, readme)
EOF
    echo "peers.sh: table written to $readme" >&2
fi
cat "$work/section.md"
