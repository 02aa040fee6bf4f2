#!/bin/sh
# Saves Norvo4's windows as PNG files under Xvfb: tools/norvo4tour/tour.sh [build folder] [output folder]
# Look at every picture after a change to a window: nothing clipped, overlapping or empty, and the
# Chinese and English texts rendered.
set -e
build=${1:-build}
out=${2:-$build/tour/norvo4}
cmake --build "$build" --target norvo4tour stage -j 3
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tools/norvo4tour/norvo4tour" "$build/stage/norvo4" "$out"
