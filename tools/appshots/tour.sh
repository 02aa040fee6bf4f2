#!/usr/bin/env bash
# The screenshot tour of Drawlo and Renovo: run from the repository after a build; the PNG files
# land in build/appshots/ (or the folder given).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-build/appshots}
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" build/tools/appshots/appshots build/stage/norvo "$out"
