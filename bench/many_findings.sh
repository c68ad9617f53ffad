#!/usr/bin/env bash
# Time and peak memory of brimwick-check on files with very many findings: N errors one a line,
# and M errors on one line. Past the findings listed at most, the rest are only counted, and
# the report is written as it is composed, so memory stays bounded however many there are.
#   bench/many_findings.sh BRIMWICK_CHECK [N] [M] [JOBS]   (defaults 10000000 1000000 1)
# Files are written to a temporary folder and removed at the end.
set -euo pipefail
check=$1
lines=${2:-10000000}
oneLine=${3:-1000000}
jobs=${4:-1}
dir=$(mktemp -d /tmp/brimwick-many.XXXXXX)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../tools/many_errors.sh"
many_errors_files "$dir" "$lines" "$oneLine"

printf '%-10s %10s %9s %9s %10s %12s  %s\n' file errors "wall s" "CPU s" "peak MB" "report MB" "count / note"
for name in lines one-line; do
    file=$dir/$name.xml
    errors=$([ "$name" = lines ] && echo "$lines" || echo "$oneLine")
    rc=0
    /usr/bin/time -f "%e %U %S %M" -o "$dir/time" "$check" --jobs "$jobs" "$file" > "$dir/report" 2> "$dir/err" || rc=$?
    read -r wall user sys kb < <(tail -n 1 "$dir/time")
    count=$(grep -a -m1 '^Liczba błędów' "$dir/report" | sed 's/.*: //')
    note=$(grep -a -c '^Dalszych błędów nie wymieniono' "$dir/report" || true)
    printf '%-10s %10s %9.2f %9.2f %10.1f %12.1f  %s / %s (exit %s)\n' "$name" "$errors" "$wall" \
        "$(echo "$user + $sys" | bc)" "$(echo "$kb / 1024" | bc -l)" \
        "$(echo "$(stat -c %s "$dir/report") / 1048576" | bc -l)" "$count" "$note" "$rc"
    rm -f "$dir/report"
done
