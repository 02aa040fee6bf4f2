#!/usr/bin/env bash
# The screenshot tour of Norvo, Drawlo and Renovo: run from the repository after `make build` (or
# `cmake --build build --target programs norvoshots appshots`); the PNG files land in
# build/norvoshots/ (or the folder given). It runs in a copy of the staged program folder (the
# language service records the language it ended with), first Norvo's windows one by one, then the
# program itself as a user starts it, in Chinese and in English (without the updater, which would
# ask the update server), and last Drawlo's and Renovo's windows (tools/appshots/tour.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=$(realpath -m "${1:-build/norvoshots}")
tool=$(realpath build/tools/norvoshots/norvoshots)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r build/stage/norvo "$work/norvo"
rm -f "$work/norvo/Renovo"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$tool" "$work/norvo" "$out"

# The program as started by a user: its splash over the main window, then the main window.
run_program() {
    local language=$1 name=$2
    shift 2
    sed -i "s/^default=.*/default=$language\r/" "$work/norvo/lib/lg/config.ini"
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
        cd "$1" || exit 1
        ./Norvo "${@:4}" & program=$!
        sleep 0.6; "$2" --grab "$3-splash.png"
        sleep 3; "$2" --grab "$3-main.png"
        # The close request of the updater: the program closes normally (status 0).
        kill "$program"; wait "$program"' _ "$work/norvo" "$tool" "$out/$language-$name" "$@"
}
run_program cn program
run_program en program
# With a project file on the command line: the main window lists its items.
QT_QPA_PLATFORM=offscreen "$tool" --project "$work/泵房改造.qnz" >/dev/null
run_program cn program-with-project "$work/泵房改造.qnz"
run_program en program-with-project "$work/泵房改造.qnz"
# Drawlo and Renovo, in both languages, into the same folder.
tools/appshots/tour.sh "$out"
