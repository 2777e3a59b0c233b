#!/usr/bin/env bash
# Scheduled reply checks in the main window, against bench_pageserver on 10 loopback addresses
# (127.0.0.1 to 127.0.0.10, one port: 10 hosts):
#  - one run over 1,000 watched threads with the program's 2 s spacing per host: wall time
#    against the least the spacing allows (99 x 2 s), and the smallest time between two
#    requests to one host as the server saw it (goal: at least 2 s);
#  - the window's largest event-loop stall during that run, a 10 ms timer's worst lateness,
#    against the same timer while the window is idle (goal: under 50 ms);
#  - resident memory before and after 100 more runs, their spacing shortened to 0 ms so they
#    take minutes instead of hours (goal: flat).
# Usage: bench/run_schedule_bench.sh [threads, default 1000] [runs, default 100]
# (BUILD_DIR chooses the build folder)
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo_root/build-bench}
threads=${1:-1000}
runs=${2:-100}
hosts=10

cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVADIN_BENCH=ON >/dev/null
cmake --build "$build_dir" --parallel 2 --target bench_pageserver bench_scheduledrun >/dev/null

work=$(mktemp -d)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
bench() {
    QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu" \
        QTWEBENGINE_DISABLE_SANDBOX=1 "$build_dir/bench_scheduledrun" "$@" 2>>"$work/log"
}

# One run with the program's spacing; the server counts its requests.
coproc server { "$build_dir/bench_pageserver" "$hosts" 2>"$work/spacing"; }
server_pid=$server_PID
read -r port <&"${server[0]}"
bench "$port" "$hosts" "$threads" 2000 0
exec {server[1]}>&-
wait "$server_pid" || true
echo "at the server, per host: requests, smallest time between two of them (goal >= 2000 ms):"
awk '{ printf "  %s: %d requests, smallest gap %.1f ms\n", $1, $2, $3 }' "$work/spacing"

# Many runs for the memory, with the spacing shortened.
coproc server { "$build_dir/bench_pageserver" "$hosts" 2>/dev/null; }
server_pid=$server_PID
read -r port <&"${server[0]}"
bench "$port" "$hosts" "$threads" 0 "$runs" | grep '^resident memory'
