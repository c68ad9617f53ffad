#!/usr/bin/env bash
# Times the source window's reader on a 2 GB generated file: opening it at its last line with
# the file in the page cache (just validated) and after the cache has dropped it, and the
# memory held. Usage: bench/source_view.sh [BUILD_DIR] [SIZE]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../build}
size=${2:-2G}
work=${BRIMWICK_BENCH_WORK:-/tmp/brimwick-bench}
mkdir -p "$work"
file=$work/source-view-$size.gml
[ -s "$file" ] || "$build/bench/gml-generator" --size "$size" --errors 50 --seed 9 "$file"
echo "== warm (the file in the page cache, as after its validation)"
cat "$file" > /dev/null
"$build/bench/source-open" "$file"
echo "== cold (the file dropped from the page cache)"
python3 -c 'import os,sys; fd=os.open(sys.argv[1], os.O_RDONLY); os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)' "$file"
"$build/bench/source-open" "$file"
