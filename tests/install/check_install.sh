#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and
# checks what a desktop and a distribution read from the tree: the desktop
# entry, the AppStream metainfo, the file types, the icons, the manual pages
# and the shell completion; then runs the installed programs from outside the
# build tree.
#
# Usage: check_install.sh BUILD_DIR GUI(ON|OFF)
set -euo pipefail

build=$(cd "${1:?usage: check_install.sh BUILD_DIR GUI}" && pwd)
gui=${2:?usage: check_install.sh BUILD_DIR GUI}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs a command; its status must be zero and its standard error empty.
quiet() {
    local out=$work/stdout err=$work/stderr
    if ! "$@" >"$out" 2>"$err"; then
        fail "$* failed: $(cat "$out" "$err")"
    elif [ -s "$err" ]; then
        fail "$* warned: $(cat "$err")"
    fi
}

# ---- Install, then move the prefix: the programs must find their data from
# where they are, not from where they were installed.
cmake --install "$build" --prefix "$work/staged" >/dev/null
mkdir -p "$work/moved"
mv "$work/staged" "$work/moved/usr"
prefix=$work/moved/usr
share=$prefix/share
echo "installed into $prefix"

expected=(
    bin/brushvale-cli
    share/brushvale/assets/lang/English.txt
    share/brushvale/assets/samples/source.png
    share/brushvale/assets/ui/checkerboard.png
    share/man/man1/brushvale-cli.1.gz
    share/bash-completion/completions/brushvale-cli
    share/doc/brushvale/copyright
    share/doc/brushvale/changelog.gz
)
if [ "$gui" = ON ]; then
    expected+=(
        bin/brushvale
        share/man/man1/brushvale.1.gz
        share/applications/org.brushvale.Brushvale.desktop
        share/metainfo/org.brushvale.Brushvale.metainfo.xml
        share/mime/packages/brushvale.xml
        share/icons/hicolor/scalable/apps/brushvale.svg
    )
    for size in 16 22 24 32 48 64 128 256 512; do
        expected+=("share/icons/hicolor/${size}x${size}/apps/brushvale.png")
    done
fi
for path in "${expected[@]}"; do
    [ -f "$prefix/$path" ] || fail "missing $path"
done
for program in "$prefix"/bin/*; do
    [ -x "$program" ] || fail "$program is not executable"
done
# Data files are not executable.
while IFS= read -r path; do
    fail "data file is executable: ${path#"$prefix"/}"
done < <(find "$share" -type f -perm /111)

# ---- Desktop integration.
if [ "$gui" = ON ]; then
    desktop=$share/applications/org.brushvale.Brushvale.desktop
    if ! out=$(desktop-file-validate "$desktop" 2>&1) || grep -Eq '(error|warning):' <<<"$out"; then
        fail "desktop-file-validate: $out"
    fi
    grep -qx 'Exec=brushvale %f' "$desktop" || fail "the desktop entry does not start brushvale with a file"
    grep -Eq '^Categories=(.*;)?Graphics;' "$desktop" || fail "the desktop entry is not in Graphics"

    quiet appstreamcli validate --no-net "$share/metainfo/org.brushvale.Brushvale.metainfo.xml"
    # The metainfo with the desktop entry it launches.
    quiet appstreamcli validate-tree --no-net "$prefix"

    # The icons are pictures of the size their folder names.
    for size in 16 22 24 32 48 64 128 256 512; do
        icon=$share/icons/hicolor/${size}x${size}/apps/brushvale.png
        file -b "$icon" | grep -q "PNG image data, $size x $size," ||
            fail "$icon is not a $size x $size PNG: $(file -b "$icon")"
    done
    quiet xmllint --noout "$share/icons/hicolor/scalable/apps/brushvale.svg"

    # The file types: a MIME database built from the system's definitions and
    # ours knows .bvp and .bvs, and knows every type the desktop entry opens.
    quiet xmllint --noout "$share/mime/packages/brushvale.xml"
    mime=$work/mime
    mkdir -p "$mime/packages"
    cp /usr/share/mime/packages/freedesktop.org.xml "$share/mime/packages/brushvale.xml" \
        "$mime/packages/"
    # (without fsync: a throw-away database)
    PKGSYSTEM_ENABLE_FSYNC=0 XDG_DATA_DIRS=$work quiet update-mime-database "$mime"
    for glob in 'application/x-brushvale-parameters:\*\.bvp' 'application/x-brushvale-script:\*\.bvs'; do
        grep -q ":$glob\$" "$mime/globs2" || fail "the MIME database has no ${glob//\\/}"
    done
    grep -qx 'application/x-brushvale-parameters text/plain' "$mime/subclasses" ||
        fail "parameter files are not text files in the MIME database"
    opened=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d')
    for type in $opened; do
        grep -qx "$type" "$mime/types" || fail "the desktop entry opens $type, which no MIME type is"
    done
    grep -qx 'application/x-brushvale-parameters' <<<"$opened" ||
        fail "the desktop entry does not open parameter files"
    # "Open with": the desktop database lists Brushvale for pictures and parameter files.
    apps=$work/applications
    mkdir -p "$apps"
    cp "$desktop" "$apps/"
    quiet update-desktop-database "$apps"
    for type in image/jpeg image/png image/bmp application/x-brushvale-parameters; do
        grep -q "^$type=.*org\.brushvale\.Brushvale\.desktop" "$apps/mimeinfo.cache" ||
            fail "Brushvale is not offered for $type"
    done
fi

# ---- Manual pages: they render without a warning, name themselves for
# whatis, and brushvale-cli's page names every command and option the program has.
for page in "$share"/man/man1/*.1.gz; do
    name=$(basename "$page" .1.gz)
    zcat "$page" >"$work/page"
    quiet groff -man -Tutf8 -ww -z "$work/page"
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/$name.txt" 2>"$work/man.err" ||
        fail "man -l $page failed"
    [ -s "$work/man.err" ] && fail "man -l $page warned: $(cat "$work/man.err")"
    lexgrog "$page" | grep -q "\"$name - " || fail "$page has no NAME line for whatis"
done
cli=$prefix/bin/brushvale-cli
manual=$work/brushvale-cli.txt
# Command paths, breadth first: "", "render", "params", "params save", ...
paths=("")
for ((i = 0; i < ${#paths[@]}; i++)); do
    read -ra words <<<"${paths[i]}"
    help=$("$cli" "${words[@]}" --help)
    while read -r sub; do
        paths+=("${paths[i]:+${paths[i]} }$sub")
        grep -q -- "${paths[i]:+${paths[i]} }$sub" "$manual" ||
            fail "the manual page does not name the command '${paths[i]:+${paths[i]} }$sub'"
    done < <(awk '/^Subcommands:/ { s = 1; next } /^[^ ]/ { s = 0 } s && /^  [a-z]/ { print $1 }' <<<"$help")
    while read -r option; do
        grep -q -- "$option\b" "$manual" ||
            fail "the manual page does not describe ${paths[i]:-brushvale-cli} $option"
    done < <(awk '/^Usage:/ { u = 1 } !u { for (i = 1; i <= NF; i++) if ($i ~ /^--[a-z]/) { sub(/[^a-z0-9-].*$/, "", $i); print $i } }
                  /^  -/ { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }' <<<"$help" | sort -u)
done

# ---- Bash completion, from the installed file, with the installed program first on PATH.
completion=$share/bash-completion/completions/brushvale-cli
cat >"$work/complete.sh" <<'EOF'
source "$1"
complete -p brushvale-cli >/dev/null || { echo "no completion registered"; exit 1; }
# Prints the candidates for a command line given as words, the last being completed.
candidates() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _brushvale_cli
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
fails=0
expect() {  # expect "CANDIDATES" WORD...
    local want=$1 got
    shift
    got=$(candidates "$@")
    if [ "$got" != "$want" ]; then
        echo "completing '$*' gave '$got', not '$want'"
        fails=$((fails + 1))
    fi
}
expect '--style ' brushvale-cli render --sty
expect 'batch edit params render retouch script styles ' brushvale-cli ''
expect 'save show ' brushvale-cli params ''
expect '--slots --style ' brushvale-cli params save --s
expect '--resize --rotate ' brushvale-cli edit --invert --r
expect 'left right ' brushvale-cli edit --rotate ''
expect 'light normal strong ' brushvale-cli render --texture-strength ''
expect 'triptych ' brushvale-cli render --frame = tr
expect '3 30 ' brushvale-cli render --style 3
expect 'Pen\ \&\ Ink\ sketch\ 1 Pen\ \&\ Ink\ sketch\ 2 ' brushvale-cli render -o x.png --style 'Pen\ \&'
expect 'Pen & Ink sketch 1 Pen & Ink sketch 2 ' brushvale-cli styles '"pen & i'
expect 'Vintage\ photo Vivify\ photo ' brushvale-cli styles v
exit $fails
EOF
PATH="$prefix/bin:$PATH" bash --norc --noprofile "$work/complete.sh" "$completion" >"$work/complete.out" 2>&1 ||
    fail "bash completion: $(cat "$work/complete.out")"
# bash-completion finds the file by itself in the prefix's data folder.
if [ -f /usr/share/bash-completion/bash_completion ]; then
    PATH="$prefix/bin:$PATH" XDG_DATA_DIRS="$share" bash --norc --noprofile -c \
        'source /usr/share/bash-completion/bash_completion && __load_completion brushvale-cli &&
         complete -p brushvale-cli' >/dev/null 2>&1 ||
        fail "bash-completion does not find the completion of the installed brushvale-cli"
fi

# ---- The installed command line draws from outside the build tree, with the
# pictures of the moved prefix, exactly as the build tree's program does.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
render=(render "$share/brushvale/assets/samples/source.png" --style 3 --texture 3
    --frame realistic --seed 7)
if (cd "$elsewhere" && env PATH="$prefix/bin:$PATH" brushvale-cli "${render[@]}" -o installed.png) 2>"$work/render.err"; then
    "$build/src/cli/brushvale-cli" "${render[@]}" -o "$work/built.png"
    cmp -s "$elsewhere/installed.png" "$work/built.png" ||
        fail "the installed brushvale-cli draws another picture than the build tree's"
else
    fail "the installed brushvale-cli cannot render: $(cat "$work/render.err")"
fi
# Without its pictures it says where they should be, rather than reading the source tree.
mv "$share/brushvale/assets" "$share/brushvale/assets.away"
if (cd "$elsewhere" && "$prefix/bin/brushvale-cli" "${render[@]}" -o missing.png) 2>"$work/render.err"; then
    fail "brushvale-cli rendered without its installed pictures"
elif ! grep -qF "$share/brushvale/assets" "$work/render.err"; then
    fail "the message of missing pictures does not name their folder: $(cat "$work/render.err")"
fi
[ -e "$elsewhere/missing.png" ] && fail "a failed render left a picture"
mv "$share/brushvale/assets.away" "$share/brushvale/assets"

# ---- The installed desktop program starts with its sample pictures.
if [ "$gui" = ON ]; then
    mkdir -p "$work/config" "$work/runtime"
    chmod 700 "$work/runtime"
    if ! (cd "$elsewhere" && env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" \
        XDG_RUNTIME_DIR="$work/runtime" BRUSHVALE_NO_UPDATE_CHECK=1 \
        timeout 60 "$prefix/bin/brushvale" --screenshot "$elsewhere/window.png") \
        >/dev/null 2>"$work/gui.err"; then
        fail "the installed brushvale did not start: $(cat "$work/gui.err")"
    fi
    grep -q "cannot be read" "$work/gui.err" && fail "brushvale: $(cat "$work/gui.err")"
    [ -s "$elsewhere/window.png" ] || fail "the installed brushvale showed no window"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures install checks failed" >&2
    exit 1
fi
echo "install checks passed"
