#!/usr/bin/env bash
# The screenshot tour of Norvo: run from the repository after a build; the PNG files land in
# build/norvoshots/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/norvoshots}
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/tools/norvoshots/norvoshots build/stage/norvo "$out"
