#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each one for
# a fixed number of inputs, starting from its committed seeds.
#   fuzz/run.sh            10^4 inputs per target (the CI smoke run)
#   fuzz/run.sh 1000000    the long run
#   fuzz/run.sh N picture  one target only
# New inputs that reach new code are kept in build-fuzz/corpus/<target>, not in
# the committed seeds; a crash is written to build-fuzz/crashes/<target>/ and
# stops the run with a non-zero exit.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10000}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(picture settings parameters brush frame script)
build="$here/build-fuzz"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRUSHVALE_FUZZ=ON -DBRUSHVALE_BUILD_TESTS=OFF -DBRUSHVALE_BUILD_BENCH=OFF \
    -DBRUSHVALE_BUILD_TOOLS=OFF -DBRUSHVALE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

# A picture may legally be 300 megapixels; 2.5 GB of memory and 60 s per input
# leave room for that under AddressSanitizer, and anything beyond is a fault.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for t in "${targets[@]}"; do
    work="$build/corpus/$t"
    crashes="$build/crashes/$t"
    mkdir -p "$work" "$crashes"
    echo "== fuzz $t: $runs inputs =="
    if ! "$build/fuzz/${t}_fuzz" -runs="$runs" -rss_limit_mb=2560 -timeout=60 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "$work" "$here/fuzz/corpus/$t" \
        2>"$build/$t.log"; then
        tail -n 60 "$build/$t.log"
        echo "fuzz $t FAILED: reproducer in $crashes/" >&2
        status=1
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done)' "$build/$t.log" || true
    fi
done
exit $status
