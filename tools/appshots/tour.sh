#!/usr/bin/env bash
# The screenshot tour of Drawlo and Renovo: run from the repository after a build; the PNG files
# land in build/appshots/ (or the folder given). It runs in a copy of the staged program folder,
# since the language service records the language it ended with.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/appshots}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r build/stage/norvo "$work/norvo"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/tools/appshots/appshots "$work/norvo" "$out"
