#!/usr/bin/env bash
# One fuzz target in a test run: every input of its corpus once, then a fixed number of mutations
# from a fixed seed, counted, not timed. Fails on a crash, a sanitizer's report, a leak, an input that
# runs past the time-out or a run that grows past the memory limit, and names the input: the corpus
# file, or the mutation kept in the work folder.
#
#   run-target.sh <target program> <corpus folder> <work folder> <mutations> <seed>
#
# Inputs that reach new code go to a scratch corpus in the work folder, never into the tree's.
set -u

program=$1 corpus=$2 work=$3 mutations=$4 seed=$5
name=$(basename "$program")

# A skipped test (CTest's SKIP_RETURN_CODE) where the fuzz build was not made.
if [ ! -x "$program" ]; then
    echo "$name is not built: 'make fuzz-build' builds the fuzz targets ('make test' does so first)."
    exit 77
fi
if [ ! -d "$corpus" ]; then
    echo "$name has no corpus folder $corpus"
    exit 1
fi

rm -rf "$work"
mkdir -p "$work/new"
# The inputs the target writes go to a folder in memory where there is one: the readers write and
# sync files of their own (an INI file's change, a saved project).
scratch_base=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch_base=/dev/shm; fi
scratch=$(mktemp -d "$scratch_base/norvo-fuzz-$name-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT

inputs=$(find "$corpus" -type f | wc -l)
log="$work/log"
# libFuzzer counts the corpus's inputs (and one empty input) among its runs.
TMPDIR="$scratch" QT_QPA_PLATFORM=offscreen "$program" \
    -seed="$seed" -runs=$((inputs + 1 + mutations)) \
    -timeout=60 -rss_limit_mb=2560 -error_exitcode=1 -timeout_exitcode=1 \
    -print_funcs=0 -print_final_stats=1 -artifact_prefix="$work/" \
    "$work/new" "$corpus" >"$log" 2>&1
status=$?

inited=$(grep -m1 -o '^#[0-9]*[[:space:]]*INITED' "$log" | tr -dc 0-9)
done_runs=$(grep -m1 -o '^#[0-9]*[[:space:]]*DONE' "$log" | tr -dc 0-9)
if [ "$status" = 0 ]; then
    echo "$name: $inputs corpus inputs and $((done_runs - inited)) mutations (seed $seed) ran clean"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb|new_units_added)' "$log"
    exit 0
fi

# What failed, and on which input: an artifact whose bytes are a corpus file's was that file.
echo "$name FAILED (exit status $status)"
artifact=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
    -o -name 'oom-*' \) | head -n 1)
if [ -n "$artifact" ]; then
    sum=$(sha1sum <"$artifact" | cut -d' ' -f1)
    match=$(find "$corpus" -type f -exec sha1sum {} + | awk -v s="$sum" '$1 == s { print $2; exit }')
    if [ -n "$match" ]; then
        echo "The input: the corpus file $match"
    else
        last=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -dc 0-9)
        echo "The input: a mutation of the corpus (seed $seed, ${inited:-?} inputs read, failed after run ${last:-?}), kept as $artifact"
    fi
else
    echo "No input was kept; see the log $log"
fi
echo "---- what the target reported ----"
# The report from its first line, not the thousands of lines of coverage progress before it.
awk '/^==[0-9]+==|runtime error:|^fuzz target:|ERROR: libFuzzer|ALARM: working on the last Unit|out-of-memory|Test unit written|^SUMMARY/ { found = 1 }
     found { print; if (++n >= 200) exit }' "$log"
exit 1
