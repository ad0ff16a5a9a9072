#!/usr/bin/env bash
# Cold start to the first frame, as whole processes on the offscreen platform:
# the app (to its launch screen) and the reference window (one label), run
# alternately so that both see the same machine. Prints the median wall time
# of each, their ratio, and the median peak memory (/usr/bin/time -v); also
# the median time the keyring took to answer. The app's first frame is its
# launch screen, the first thing a student sees: it does not wait for the
# keyring (the root switch 4 s later does).
# Usage: bench/app_start_side_by_side.sh [runs, default 9]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
BUILD_DIR=$(cd "${BUILD_DIR:-build}" && pwd)
cmake --build "$BUILD_DIR" --target campus-app campus_web bench_first_frame_label >/dev/null
[ -x /usr/bin/time ] || { echo "app_start_side_by_side.sh: needs /usr/bin/time (package time)" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1
# The app asks the keyring for a stored login while its launch screen shows,
# so it runs with a private D-Bus session and an unlocked keyring, as in the tests.
dbus-run-session -- bash -c '
  set -euo pipefail
  echo -n "throwaway-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  build=$1 runs=$2 out=$3
  # One run: wall milliseconds, peak resident kilobytes and the reported
  # keyring answer (-1 when it came after the first frame, 0 for the reference).
  measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -v -o "$out/time" "$@" >/dev/null 2>"$out/err" || { cat "$out/err" >&2; return 1; }
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $(sed -n "s/.*Maximum resident set size (kbytes): //p" "$out/time")" \
         "$(sed -n "s/.*keyring-answer-ms=\(-\{0,1\}[0-9]*\).*/\1/p" "$out/err" | grep . || echo 0)"
  }
  # One unmeasured run each first: files into the page cache, the data folder made.
  measure "$build/campus-app" --quit-after-first-frame=launch >/dev/null
  measure "$build/bench/bench_first_frame_label" >/dev/null
  for ((i = 0; i < runs; i++)); do
    measure "$build/campus-app" --quit-after-first-frame=launch >>"$out/app"
    measure "$build/bench/bench_first_frame_label" >>"$out/ref"
  done
  median() { sort -n | awk "{ v[NR] = \$1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }"; }
  app_us=$(cut -d" " -f1 "$out/app" | median); ref_us=$(cut -d" " -f1 "$out/ref" | median)
  app_kb=$(cut -d" " -f2 "$out/app" | median); ref_kb=$(cut -d" " -f2 "$out/ref" | median)
  keyring_ms=$(cut -d" " -f3 "$out/app" | median)
  awk -v runs="$runs" -v a="$app_us" -v r="$ref_us" -v am="$app_kb" -v rm="$ref_kb" -v k="$keyring_ms" "BEGIN {
    printf \"runs: %d each, alternating (medians)\n\", runs
    printf \"app, cold start to the first frame a student sees (its launch screen): %.1f ms, peak memory %.1f MB\n\", a / 1000, am / 1024
    printf \"  the keyring answered after %.0f ms (-1: after the first frame), not waited for\n\", k
    printf \"reference, one-label window to its first frame:   %.1f ms, peak memory %.1f MB\n\", r / 1000, rm / 1024
    printf \"ratio app / reference: %.2f\n\", a / r
  }"
' x "$BUILD_DIR" "$runs" "$scratch"
