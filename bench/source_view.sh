#!/usr/bin/env bash
# Times the source window's reader on a 2 GB generated file opened at its last error: going
# straight to where the validation found the error's line, and, for comparison, waiting for the
# line index to reach it; each with the file in the page cache (just validated) and after the
# cache has dropped it. Usage: bench/source_view.sh [BUILD_DIR] [SIZE]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../build}
size=${2:-2G}
work=${BRIMWICK_BENCH_WORK:-/tmp/brimwick-bench}
mkdir -p "$work"
file=$work/source-view-$size.gml
[ -s "$file" ] || "$build/bench/gml-generator" --size "$size" --errors 50 --seed 9 "$file"

# The last error's line, from a validation of the file (done once, kept beside it).
errors=$file.errors
if [ ! -s "$errors" ] || [ "$errors" -ot "$file" ]; then
    common=$work/common
    mkdir -p "$common/Fernhale/Brimwick"
    ln -sfn "$here/../schemas" "$common/Fernhale/Brimwick/Schemas"
    BRIMWICK_COMMON_DOCUMENTS=$common "$build/cli/brimwick-check" --format gnu "$file" \
        > "$errors" || true
fi
line=$(grep -o ':[0-9]*:[0-9]*: ' "$errors" | tail -1 | cut -d: -f2)
[ -n "$line" ] || { echo "no error found in $file" >&2; exit 1; }
# Where that line begins, found as the validation's source-line pass finds it.
offset=$("$build/bench/source-open" --offset "$file" "$line")
echo "last error at line $line, offset $offset"

drop() {
    python3 -c 'import os,sys; fd=os.open(sys.argv[1], os.O_RDONLY); os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)' "$file"
    if command -v fincore > /dev/null; then fincore "$file" | tail -1; fi
}
echo "== warm, straight to the line (the file in the page cache, as after its validation)"
cat "$file" > /dev/null
"$build/bench/source-open" "$file" "$line" "$offset"
echo "== cold, straight to the line (the file dropped from the page cache)"
drop
"$build/bench/source-open" "$file" "$line" "$offset"
echo "== warm, through the line index"
cat "$file" > /dev/null
"$build/bench/source-open" "$file" "$line"
echo "== cold, through the line index"
drop
"$build/bench/source-open" "$file" "$line"
