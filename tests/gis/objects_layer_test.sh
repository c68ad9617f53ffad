#!/usr/bin/env bash
# The layer that brimwick-check --objects-out writes, read by GDAL's own ogrinfo: for the sample
# with errors and for generated 2021 collections of both member forms, the layer holds one
# feature per object that the JSON results name for a finding, with that object's count.
#   objects_layer_test.sh BRIMWICK-CHECK GML-GENERATOR SCHEMAS-FOLDER SAMPLES-FOLDER
set -euo pipefail
check=$1 generator=$2 schemas=$3 samples=$4
command -v ogrinfo >/dev/null || { echo "ogrinfo (gdal-bin) is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/common/Fernhale/Brimwick"
ln -s "$schemas" "$work/common/Fernhale/Brimwick/Schemas"
export BRIMWICK_COMMON_DOCUMENTS=$work/common

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cp "$samples/egib-2021-errors.gml" "$work/sample.gml"
"$generator" --size 2M --errors 40 --seed 3 "$work/members.gml"
"$generator" --size 2M --errors 25 --seed 4 --with bounded-by,feature-members "$work/container.gml"

for name in sample members container; do
    status=0
    "$check" --jobs 2 --format json --objects-out "$work/$name.gpkg" "$work/$name.gml" \
        > "$work/$name.json" || status=$?
    [ "$status" -eq 1 ] || fail "$name: exit status $status, not 1"
    # Objects and their finding counts, as the JSON results name them and as the layer holds them.
    jq -r '.files[].findings[] | select((.feature // "") != "") | .feature' "$work/$name.json" \
        | sort | uniq -c | awk '{print $2, $1}' > "$work/$name.expected"
    [ -s "$work/$name.expected" ] || fail "$name: no finding names an object"
    ogrinfo -ro -q -al "$work/$name.gpkg" \
        | awk '/ gml_id \(String\) = / {id = $4} / findings \(Integer\) = / {print id, $4}' \
        | sort > "$work/$name.actual"
    diff "$work/$name.expected" "$work/$name.actual" || fail "$name: the layer's objects differ"
    # The summary counts agree with the objects listed, and every layer is in the file's CRS.
    summary=$(ogrinfo -ro -so -al "$work/$name.gpkg")
    total=$(awk '/^Feature Count:/ {n += $3} END {print n}' <<<"$summary")
    [ "$total" -eq "$(wc -l < "$work/$name.expected")" ] || fail "$name: feature counts $total"
    layers=$(grep -c '^Layer name:' <<<"$summary")
    [ "$(grep -c '^    ID\["EPSG",2178\]\]$' <<<"$summary")" -eq "$layers" ] \
        || fail "$name: a layer's CRS is not EPSG:2178"
done
echo "objects layers match the JSON results"
