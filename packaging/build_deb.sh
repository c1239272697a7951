#!/usr/bin/env bash
# Builds the Debian package with Debian's compiler and linker flags, checks it
# with lintian (no errors allowed; the warnings and notes are printed) and
# checks that apt can resolve its dependencies.
#
# Usage: packaging/build_deb.sh [BUILD_DIR]   (default build-deb)
# Prints the path of the package on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-deb}
case $build in /*) ;; *) build=$here/$build ;; esac
cd "$here"

# The change log's latest entry is the version being packaged.
version=$(sed -n 's/^project(Brushvale VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
logged=$(dpkg-parsechangelog -l "$here/packaging/changelog" -S Version)
if [ "$logged" != "$version" ]; then
    echo "packaging/changelog ends at $logged, the project is at $version: add an entry" >&2
    exit 1
fi

# Debian's hardening: stack protector, fortified functions, full RELRO, bind now.
# Without the folder mapping of reproducible builds: it would put the clone's
# absolute path into every compiler call, so that no two clones could share the
# compiler cache (the packaged programs are stripped of their debugging paths).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    -DBRUSHVALE_BUILD_TESTS=OFF -DBRUSHVALE_BUILD_BENCH=OFF -DBRUSHVALE_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j "${BRUSHVALE_JOBS:-2}"
rm -f "$build"/brushvale_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/brushvale_*.deb)

echo "== $(basename "$package")"
dpkg-deb --field "$package"

echo "== hardening"
# Every program in the package: position independent, read-only relocations
# bound at start, stack protector and fortified functions.
unpacked=$build/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$package" "$unpacked"
for program in "$unpacked"/usr/bin/*; do
    name=$(basename "$program")
    missing=()
    readelf -h "$program" | grep -q 'Type:.*DYN' || missing+=(pie)
    readelf -lW "$program" | grep -q GNU_RELRO || missing+=(relro)
    readelf -dW "$program" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || missing+=(bindnow)
    symbols=$(readelf --dyn-syms -W "$program")
    grep -q __stack_chk_fail <<<"$symbols" || missing+=(stack-protector)
    grep -Eq '__[a-z_]+_chk@' <<<"$symbols" || missing+=(fortify)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "$name is built without: ${missing[*]}" >&2
        exit 1
    fi
    echo "$name: pie relro bindnow stack-protector fortify"
done

echo "== lintian"
# lintian exits non-zero on errors; the tags are listed either way.
lintian --display-info "$package" | tee "$build/lintian.txt" || true
if grep -q '^E:' "$build/lintian.txt"; then
    echo "lintian reports errors" >&2
    exit 1
fi

echo "== apt can install it"
apt-get install --simulate --no-install-recommends "$package" >"$build/apt.txt" 2>&1 || {
    cat "$build/apt.txt" >&2
    exit 1
}
grep -E '^(Inst|Conf) brushvale ' "$build/apt.txt"
echo "$package"
