#!/usr/bin/env bash
# bench_app_start on a real X server: a private Xvfb (Mesa's software GL, as
# on a desktop without a GPU driver), a private D-Bus session and an unlocked
# keyring. Start and peak memory beside the one-label window, and the app's
# resident memory after logging in and clicking through every tab.
# Usage: bench/app_start_x11.sh [runs, default 7]
# Needs xvfb and xdotool (apt-get install xvfb xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "${BUILD_DIR:-build}" && pwd)
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "app_start_x11.sh: needs $tool (packages xvfb, xdotool)" >&2; exit 1; }
done
cmake --build "$BUILD_DIR" --target campus-app campus_web bench_app_start bench_first_frame_label >/dev/null
scratch=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# A free display number, told by the server itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
[ -s "$scratch/display" ] || { echo "app_start_x11.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$scratch/display")" QTWEBENGINE_DISABLE_SANDBOX=1
dbus-run-session -- bash -c '
  echo -n "throwaway-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  "$0/bench/bench_app_start" "$0/campus-app" "${1:-7}" --x11
' "$BUILD_DIR" "${1:-7}"
