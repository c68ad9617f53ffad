#!/usr/bin/env bash
# A file of many errors validated under a cap on the address space: the run ends with a finding
# that memory ran out and exit status 1, not with the process aborted.
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/many.xsd" <<'XSD'
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:element name="root"><xs:complexType>
<xs:sequence><xs:element name="a" type="xs:int" maxOccurs="unbounded"/></xs:sequence>
</xs:complexType></xs:element></xs:schema>
XSD
{
    echo '<root xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:noNamespaceSchemaLocation="many.xsd">'
    yes '<a>x</a>' | head -n 300000 || true
    echo '</root>'
} > "$dir/many.xml"
status=0
(ulimit -v 300000 && exec "$check" --jobs 1 "$dir/many.xml") > "$dir/report.txt" 2> "$dir/errors.txt" || status=$?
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
