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
cat > "$dir/many.xsd" <<'XSD'
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="root"><xs:complexType>
<xs:sequence><xs:element name="a" type="xs:int" maxOccurs="unbounded"/></xs:sequence>
</xs:complexType></xs:element></xs:schema>
XSD
head='<root xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="many.xsd">'
{ echo "$head"; yes '<a>x</a>' | head -n "$lines" || true; echo '</root>'; } > "$dir/lines.xml"
{ echo "$head"; yes '<a>x</a>' | head -n "$oneLine" | tr -d '\n' || true; echo; echo '</root>'; } > "$dir/one-line.xml"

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
