#!/usr/bin/env bash
# Runs the README's commands for splitting work across machines on one machine, and checks that
# together they check every file of a delivery exactly once.
#   readme_commands_test.sh README BRIMWICK_CHECK SAMPLES_DIR SCHEMAS_DIR
set -euo pipefail

readme=$1
program=$2
samples=$3
schemas=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The installation the commands expect: the program on the path, its schemas, a quiet parallel.
mkdir -p "$work/bin" "$work/common/Fernhale/Brimwick" "$work/home/.parallel" "$work/results"
ln -s "$program" "$work/bin/brimwick-check"
ln -s "$schemas" "$work/common/Fernhale/Brimwick/Schemas"
touch "$work/home/.parallel/will-cite"
export PATH="$work/bin:$PATH" HOME="$work/home" BRIMWICK_COMMON_DOCUMENTS="$work/common"

# A delivery of 12 files in three folders, two of them invalid.
for i in $(seq 1 10); do
    mkdir -p "$work/delivery/county$((i % 3))"
    cp "$samples/egib-2021-valid.gml" "$work/delivery/county$((i % 3))/plan$i.gml"
done
cp "$samples/egib-2021-errors.gml" "$work/delivery/county1/errors1.gml"
cp "$samples/egib-2021-errors.gml" "$work/delivery/county2/errors2.gml"
all=$(find "$work/delivery" -name '*.gml' | sort)

# The shell block under "<!-- tested: NAME -->", with the test's folders in place of the
# README's and the local machine in place of the hosts.
block() {
    awk -v mark="<!-- tested: $1 -->" '
        $0 == mark { found = 1; next }
        found && /^```sh/ { inside = 1; next }
        inside && /^```/ { exit }
        inside { print }' "$readme" |
        sed -e "s#/data/delivery#$work/delivery#g" -e "s#/results#$work/results#g" \
            -e "s#localhost,worker2#:#g"
}

# Paths of the files in JSON documents, one a line, sorted (repeats kept).
paths() {
    jq -r '.files[].path' "$@" | sort
}

run() {
    local status=0
    (cd "$work/run" && sh -c "$1") || status=$?
    # 1 (some file invalid) and parallel's count of such jobs are expected; 2 and more from
    # brimwick-check alone are not.
    echo "$status"
}

mkdir -p "$work/run"
[ -n "$(block parallel)" ] || fail "no parallel block in the README"
run "$(block parallel)" >/dev/null
[ "$(jq -s length "$work/run/shards.json")" = 4 ] || fail "not four shard documents"
[ "$(paths "$work/run/shards.json")" = "$all" ] || fail "parallel shards: $(paths "$work/run/shards.json")"
[ "$(paths "$work/run/batches.json")" = "$all" ] || fail "parallel batches: $(paths "$work/run/batches.json")"

slurm=$(block slurm)
[ -n "$slurm" ] || fail "no slurm block in the README"
for task in 1 2 3 4 5 6 7 8; do
    status=$(SLURM_ARRAY_TASK_ID=$task SLURM_ARRAY_TASK_COUNT=8 SLURM_CPUS_PER_TASK=2 run "$slurm")
    [ "$status" -le 1 ] || fail "slurm task $task: status $status"
done
[ "$(paths "$work"/run/shard-*.json)" = "$all" ] || fail "slurm shards: $(paths "$work"/run/shard-*.json)"

kubernetes=$(block kubernetes)
[ -n "$kubernetes" ] || fail "no kubernetes block in the README"
for index in 0 1 2 3 4 5 6 7; do
    status=$(JOB_COMPLETION_INDEX=$index run "$kubernetes")
    [ "$status" -le 1 ] || fail "kubernetes index $index: status $status"
done
[ "$(paths "$work"/results/shard-*.json)" = "$all" ] || fail "kubernetes shards"

merge=$(block merge)
[ -n "$merge" ] || fail "no merge block in the README"
listed=$(cd "$work/run" && sh -c "$merge")
summary=$work/run/summary.json
[ "$(paths "$summary")" = "$all" ] || fail "summary files"
[ "$(jq '.valid, .invalid' "$summary" | tr '\n' ' ')" = "10 2 " ] || fail "summary counts"
for file in county1/errors1.gml county2/errors2.gml; do
    grep -q "^$work/delivery/$file:32: Element egb:startObiekt: w dacie" <<<"$listed" || fail "no finding of $file: $listed"
done
[ "$(wc -l <<<"$listed")" = 4 ] || fail "findings listed: $listed"
