#!/usr/bin/env bash
# The engineer's journey on a real X server: starts an Xvfb of its own on a free display, runs the
# journey program (tests/journey/JourneyTest.cpp) under Qt's xcb platform there, and ends the server.
# The program makes a project and a screen through QYRDraw's own windows, starts QYRView with F5 and
# photographs the screen; it fails, naming every display that did not change, unless every one did.
#   tests/journey/run.sh [build folder, default build-asan]
# The pictures (shot-1.png, shot-2.png, the series) and verdict.txt go to <build>/journey/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-asan}" && pwd)
program="$build/bin/test_journey"
for tool in Xvfb import xdotool; do
    command -v "$tool" >/dev/null || { echo "journey: $tool is not installed (scripts/setup-deps.sh)"; exit 1; }
done
[ -x "$program" ] || { echo "journey: $program is not built (target test_journey)"; exit 1; }

# A display no server holds: neither its lock nor its socket exists.
display=
for n in $(seq 90 190); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || { echo "journey: no free X display between :90 and :190"; exit 1; }

home=$(mktemp -d)
xvfb_pid=
cleanup()
{
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
Xvfb ":$display" -screen 0 2460x1800x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$home/xvfb.log"; echo "journey: Xvfb :$display did not start"; exit 1; }
    sleep 0.1
done

out="$build/journey"
rm -rf "$out"
mkdir -p "$out"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$home" XDG_CONFIG_HOME="$home/config" \
    QYR_JOURNEY_OUT="$out" LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
rc=0
"$program" || rc=$?
if [ "$rc" -ne 0 ]; then
    echo "journey: FAILED; see $out/verdict.txt and the pictures $out/shot-1.png, $out/shot-2.png"
else
    echo "journey: every display changed between $out/shot-1.png and $out/shot-2.png"
fi
exit "$rc"
