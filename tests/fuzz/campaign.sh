#!/usr/bin/env bash
# A fuzzing campaign (`make fuzz`): each target runs for the given time, the targets side by side,
# as many at once as `jobs`. What a target finds stays in <out>/<target>/: the inputs that reached new
# code in corpus/, the inputs that failed (crash-*, leak-*, timeout-*, oom-*) in found/, its log in
# log. A campaign run again goes on from the corpus found so far.
#
#   campaign.sh <fuzz build> <out folder> <seconds a target> <jobs> [target...]
#
# Without targets every target of the fuzz build runs.
set -u

build=$1 out=$2 seconds=$3 jobs=$4
shift 4
source_dir=$(cd "$(dirname "$0")" && pwd)
programs="$build/tests/fuzz"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$programs"/fuzz_*; do
        [ -x "$program" ] && targets+=("$(basename "$program" | sed 's/^fuzz_//')")
    done
fi
for target in "${targets[@]}"; do
    if [ ! -x "$programs/fuzz_$target" ]; then
        echo "No fuzz target '$target' in $programs"
        exit 1
    fi
done

scratch_base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_base=/dev/shm; fi

# One target for the campaign's time. Fork mode keeps fuzzing after a failing input, so one run finds
# what it can; each failing input is kept.
run_target() {
    local target=$1
    local dir="$out/$target"
    mkdir -p "$dir/corpus" "$dir/found"
    local scratch
    scratch=$(mktemp -d "$scratch_base/norvo-fuzz-$target-XXXXXX") || return 1
    TMPDIR="$scratch" QT_QPA_PLATFORM=offscreen "$programs/fuzz_$target" \
        -max_total_time="$seconds" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -timeout=60 -rss_limit_mb=2560 -print_funcs=0 -print_final_stats=1 \
        -artifact_prefix="$dir/found/" "$dir/corpus" "$source_dir/corpus/$target" >"$dir/log" 2>&1
    rm -rf "$scratch"
}

echo "Fuzzing ${targets[*]} for $seconds s each, $jobs at a time; findings in $out"
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
    run_target "$target" &
    running=$((running + 1))
done
wait

found_any=0
for target in "${targets[@]}"; do
    dir="$out/$target"
    inputs=$(find "$dir/corpus" -type f | wc -l)
    failures=$(find "$dir/found" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-24s %6d inputs in its corpus, %d failing inputs\n' "$target" "$inputs" "$failures"
    if [ "$failures" -gt 0 ]; then
        found_any=1
        find "$dir/found" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) \
            | sed 's/^/    /'
    fi
done
exit $found_any
