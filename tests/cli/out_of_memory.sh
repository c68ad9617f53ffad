#!/usr/bin/env bash
# A file of many errors validated under a cap on the address space: the run ends with a finding
# that memory ran out and exit status 1, not with the process aborted.
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/many_errors.sh"
many_errors_files "$dir" 300000
status=0
(ulimit -v 300000 && exec "$check" --jobs 1 "$dir/lines.xml") > "$dir/report.txt" 2> "$dir/errors.txt" || status=$?
if [ "$status" -ne 1 ]; then
    echo "exit status $status, expected 1" >&2
    cat "$dir/errors.txt" >&2
    exit 1
fi
grep -q "Przyczyna błędu: Zabrakło pamięci do walidacji tego pliku" "$dir/report.txt" || {
    echo "no finding that memory ran out:" >&2
    tail -n 20 "$dir/report.txt" >&2
    exit 1
}
grep -q "Wynik walidacji: NEGATYWNY" "$dir/report.txt"
