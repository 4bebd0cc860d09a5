#!/bin/sh
# By-hand check of what a screen reader finds in the window, over AT-SPI.
# Needs the Debian packages at-spi2-core, python3-pyatspi, xvfb, xauth and
# xdotool, and a built tree. Usage: scripts/check-accessibility.sh [BUILD_DIR]
# Starts velno under Xvfb with a D-Bus session of its own (which starts the
# accessibility bus on demand) and a settings folder of its own, walks the
# accessible tree of every window (the main window with each method's panel
# shown by keyboard, the preferences, the About box and the donation window a
# first start shows), and prints what it found; exit status 0 when nothing.
# Takes about ten seconds.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
if [ "${VELNO_A11Y_INNER:-}" != 1 ]; then
    VELNO_A11Y_INNER=1 exec xvfb-run -a -s '-screen 0 1280x900x24' \
        dbus-run-session -- "$0" "$build"
fi
[ -x "$build/bin/velno" ] || { echo "no $build/bin/velno: build first" >&2; exit 2; }
scratch=$(mktemp -d)
pid=""
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/config" HOME="$scratch"
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$build/bin/velno" >"$scratch/velno.log" 2>&1 &
pid=$!
/usr/bin/python3 "$root/scripts/accessibility_check.py" velno
