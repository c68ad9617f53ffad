#!/usr/bin/env bash
# brimwick-check writes the same report with one thread as with several, byte for byte apart
# from the date line, for generated collections of every shape (parts forced small, so that
# many boundaries fall between members) and for files that must be validated in one piece.
#   parallel_reports.sh BRIMWICK-CHECK GML-GENERATOR SCHEMAS-FOLDER SAMPLES-FOLDER
set -euo pipefail
check=$1 generator=$2 schemas=$3 samples=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/common/Fernhale/Brimwick" "$work/data"
ln -s "$schemas" "$work/common/Fernhale/Brimwick/Schemas"
export BRIMWICK_COMMON_DOCUMENTS=$work/common BRIMWICK_PART_BYTES=40000

n=0
while read -r size errors shapes; do
    n=$((n + 1))
    "$generator" --size "$size" --errors "$errors" --seed "$n" ${shapes:+--with "$shapes"} \
        "$work/data/generated-$n.gml"
done <<'TABLE'
1M 0
1M 60
1M 0 bounded-by,markup
1M 30 feature-members
1M 40 bounded-by,feature-members,markup
2M 10 duplicate-ids
1M 20 fatal
1M 0 doctype
TABLE
sed 's/encoding="UTF-8"/encoding="UTF-16"/' "$work/data/generated-2.gml" \
    | iconv -f UTF-8 -t UTF-16 > "$work/data/utf-16.gml"
cp "$samples"/*.gml "$samples"/*.xml "$work/data/"

failed=0
# The part size set in the environment reaches the validation: a 1 MB file is split only so.
"$check" --verbose --jobs 3 "$work/data/generated-1.gml" > /dev/null 2> "$work/verbose" || true
if ! grep -q ': validated in parts$' "$work/verbose"; then
    echo "FAIL BRIMWICK_PART_BYTES not followed:" >&2
    cat "$work/verbose" >&2
    failed=1
fi
for file in "$work"/data/*; do
    one=0 many=0
    "$check" --jobs 1 "$file" > "$work/one" || one=$?
    "$check" --jobs 3 "$file" > "$work/many" || many=$?
    if [ "$one" != "$many" ] || ! diff <(grep -v '^Data: ' "$work/one") \
        <(grep -v '^Data: ' "$work/many") > "$work/diff"; then
        echo "FAIL $(basename "$file"): exit $one against $many" >&2
        head -20 "$work/diff" >&2
        failed=1
    fi
done
exit $failed
