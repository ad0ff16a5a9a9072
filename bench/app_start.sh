#!/usr/bin/env bash
# Runs bench_app_start (offscreen, beside the one-label window) with a private
# D-Bus session and unlocked keyring, so the stored login of the shell runs
# persists between app processes. bench/app_start_x11.sh does the same on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "${BUILD_DIR:-build}" && pwd)
cmake --build "$BUILD_DIR" --target campus-app campus_web bench_app_start bench_first_frame_label >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
dbus-run-session -- bash -c '
  echo -n "throwaway-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  "$0/bench/bench_app_start" "$0/campus-app" "${1:-7}"
' "$BUILD_DIR" "${1:-7}"
