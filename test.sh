#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/setup.sh" build -DCMAKE_BUILD_TYPE=Release
cd "$here/build"
ctest --output-on-failure -j "$(nproc)" "$@"
