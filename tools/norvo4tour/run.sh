#!/usr/bin/env bash
# The whole screenshot tour of Norvo4, in Chinese and in English, under Xvfb:
#   tools/norvo4tour/run.sh <output folder> [build folder]
# Builds the tour programs and the staged program folder, then saves into the output folder:
#   start/      the splash window, the main window (normal and maximised), a message box, the empty
#               workbench, the wait window (norvo4tour)
#   project/    the project-data page and the smart-selection settings (prjpageshots)
#   workbench/  the workbench's lists: project items, candidates, belt mode (workbenchshots)
#   pages/      per fan kind the fan-type tree, the curves, the handbook and the data sheet in the
#               report preview, and the export options (pageshots)
#   details/    the accessories, outline and belt-drive pages (detailshots)
# Every tool runs over its own copy of the staged folder. Look at every picture afterwards: nothing
# clipped, overlapping or empty, the Chinese rendered, the numbers formatted.
set -uo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 <output folder> [build folder]" >&2
    exit 2
fi
cd "$(dirname "$0")/../.."
out=$(realpath -m "$1")
build=$(realpath -m "${2:-build}")
cmake --build "$build" --target stage norvo4tour prjpageshots workbenchshots pageshots detailshots -j 3 || exit 1

screen="-screen 0 1600x1000x24"
failed=0
run() { # <tool> <subfolder>
    local work
    work=$(mktemp -d)
    cp -r "$build/stage/norvo4" "$work/norvo4"
    mkdir -p "$out/$2"
    echo "== $1 -> $out/$2"
    if ! QT_QPA_PLATFORM=xcb xvfb-run -a -s "$screen" "$build/tools/$1/$1" "$work/norvo4" "$out/$2"; then
        echo "!! $1 failed" >&2
        failed=1
    fi
    rm -rf "$work"
}
run norvo4tour start
run prjpageshots project
run workbenchshots workbench
run pageshots pages
run detailshots details
echo "pictures: $(find "$out" -name '*.png' | wc -l) in $out"
exit $failed
