#!/usr/bin/env bash
# Fails when a C++ source under src/, tests/, bench/, tools/ or fuzz/ is not laid out
# as the repository's .clang-format says; lists the files to reformat.
set -u
root=${1:?usage: format_check.sh REPO_DIR}
cd "$root" || exit 2
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
bad=0
while IFS= read -r -d '' file; do
    if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
        echo "not formatted: $file"
        bad=1
    fi
done < <(find src tests bench tools fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ "$bad" -eq 0 ] && echo "format: ok"
exit "$bad"
