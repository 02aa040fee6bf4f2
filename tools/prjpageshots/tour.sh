#!/usr/bin/env bash
# The screenshot tour of Norvo4's project-data page and smart-selection settings, in Chinese and
# English: run from the repository after a build; the PNG files land in build/prjpageshots/ (or
# the folder given). It runs in a copy of the staged program folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/prjpageshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r build/stage/norvo4 "$work/norvo4"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/tools/prjpageshots/prjpageshots "$work/norvo4" "$out"
