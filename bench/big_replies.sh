#!/usr/bin/env bash
# bench_big_replies twice: offscreen with no accessibility bridge, then on a
# private Xvfb with Qt's AT-SPI bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON)
# and a stand-in screen reader (support/screen_reader.py) on the AT-SPI bus
# that listens for the app's events and asks about each one's object.
# Each run prints the load it ran under.
# Usage: bench/big_replies.sh [benchmark arguments, e.g. --benchmark_filter=Place]
# Needs xvfb, at-spi2-core and python3-pyatspi.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "${BUILD_DIR:-build}" && pwd)
BENCH_DIR=$(pwd)/bench
for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
  command -v $tool >/dev/null || { echo "big_replies.sh: needs $tool (packages xvfb, at-spi2-core)" >&2; exit 1; }
done
cmake --build "$BUILD_DIR" --target bench_big_replies >/dev/null
scratch=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

echo "== bridge off (offscreen)"
dbus-run-session -- "$BUILD_DIR/bench/bench_big_replies" "$@"

# A free display number, told by the server itself.
Xvfb -displayfd 3 -screen 0 1000x900x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "big_replies.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")"

echo "== bridge on (AT-SPI, with a screen reader listening)"
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  /usr/bin/python3 "$0/support/screen_reader.py" >"$HOME/reader.log" 2>&1 &
  reader=$!
  trap "kill $reader $launcher 2>/dev/null || true" EXIT
  for _ in $(seq 50); do grep -q listening "$HOME/reader.log" 2>/dev/null && break; sleep 0.1; done
  "$1" --bridge "${@:2}"
  kill -INT $reader 2>/dev/null || true
  sleep 0.5
  cat "$HOME/reader.log"
' "$BENCH_DIR" "$BUILD_DIR/bench/bench_big_replies" "$@"
