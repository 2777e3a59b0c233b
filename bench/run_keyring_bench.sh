#!/usr/bin/env bash
# The forums' keyring and the message box's spelling check, each against its baseline in the
# same run:
#  (a) keystroke-to-paint latency typing into a 1 MB message, spelling check on against off,
#      worst of 200 keystrokes (goal: on within 16 ms of off);
#  (b) moving 500 forum passwords into the keyring and back, against the keyring's own plain
#      writes, reads and deletions, on a private session bus with gnome-keyring.
# Usage: bench/run_keyring_bench.sh   (BUILD_DIR chooses the build folder)
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo_root/build-bench}

cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVADIN_BENCH=ON >/dev/null
cmake --build "$build_dir" --parallel 2 --target bench_spelling bench_keyring >/dev/null

echo "(a) typing into a 1 MB message"
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build_dir/bench_spelling"
echo "(b) 500 passwords into the keyring and back"
sh "$repo_root/tests/keyringsession.sh" --with-service "$build_dir/bench_keyring"
