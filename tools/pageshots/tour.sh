#!/usr/bin/env bash
# The screenshot tour of the workbench's fan-type, curve and handbook pages over the sample
# catalogue: a belt-driven and an axial item, in Chinese, and the axial one in English. Run from
# the repository after a build; the PNG files land in build/pageshots/ (or the folder given). It
# runs in a copy of the staged program folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/pageshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r build/stage/norvo4 "$work/norvo4"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/tools/pageshots/pageshots "$work/norvo4" "$out"
