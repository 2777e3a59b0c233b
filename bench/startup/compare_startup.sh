#!/usr/bin/env bash
# Start-up time and memory of Kelvadin against the web engine's floor (bench_floor_webengine, the
# smallest Qt 6 program showing one web view) and against Falkon (Debian's Qt WebEngine browser),
# each showing the same local http page on its own virtual display with a window manager
# (openbox), as on a desktop:
#   - first window: milliseconds from starting the program to its first window being mapped;
#   - ready: milliseconds from starting the program to its main window being on screen, painted;
#   - unpainted: the longest time one of its windows was on screen still black, unpainted;
#   - memory: proportional set size (PSS) of the program's whole process tree after 5 seconds.
# Prints the median of each figure, the ratios, and where Kelvadin's memory goes.
#
#   bench/startup/compare_startup.sh [RUNS]
#
# Installs Xvfb, openbox and Falkon with apt when they are missing (as root or with sudo), and builds
# Kelvadin, the floor program and the probe in build-startup/, with the local page as the
# program's web site. Kelvadin runs with showHelp=0 and a fresh data folder each run; the peers
# get a fresh home each run.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir="$repo_root/build-startup"
runs=${1:-5}
port=${KELVADIN_BENCH_PORT:-8765}
settle_seconds=5

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v openbox >/dev/null || missing+=(openbox)
command -v falkon >/dev/null || missing+=(falkon)
if [ ${#missing[@]} -gt 0 ]; then
    runner=()
    [ "$(id -u)" -ne 0 ] && runner=(sudo)
    "${runner[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" >/dev/null
fi

cmake -G Ninja -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKELVADIN_BENCH=ON \
    -DKELVADIN_WEBSITE="127.0.0.1:$port" >/dev/null
cmake --build "$build_dir" --target kelvadin bench_floor_webengine bench_startup_probe -j2 \
    >/dev/null

work=$(mktemp -d)
cleanup() {
    kill "${server_pid:-}" "${window_manager_pid:-}" "${xvfb_pid:-}" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

python3 -m http.server "$port" --bind 127.0.0.1 --directory "$repo_root/bench/startup" \
    >/dev/null 2>&1 &
server_pid=$!
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <&"$display_fd"
export DISPLAY=":$display_number"
# As root the engines run without their sandbox; the same for every program.
export QTWEBENGINE_DISABLE_SANDBOX=1
openbox >/dev/null 2>&1 &
window_manager_pid=$!
sleep 1

page="http://127.0.0.1:$port/"
probe() { "$build_dir/bench_startup_probe" "$settle_seconds" "$@" 2>/dev/null; }
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" | head -1; }
median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

declare -A window ready unpainted memory
for name in kelvadin floor falkon; do
    window[$name]=""
    ready[$name]=""
    unpainted[$name]=""
    memory[$name]=""
done
# Notes the figures of one run of a program.
note() {
    window[$1]+="$(field first_window_ms <<<"$2") "
    ready[$1]+="$(field ready_ms <<<"$2") "
    unpainted[$1]+="$(field unpainted_ms <<<"$2") "
    memory[$1]+="$(field pss_kib <<<"$2") "
}
for run in $(seq "$runs"); do
    data="$work/kelvadin-$run"
    mkdir -p "$data"
    printf '[Settings]\nshowHelp=0\n' >"$data/Kelvadin.ini"
    out=$(probe "$build_dir/kelvadin" --data-dir "$data")
    kelvadin_tree=$out
    note kelvadin "$out"
    note floor "$(probe "$build_dir/bench_floor_webengine" "$page")"
    mkdir -p "$work/falkon-$run"
    note falkon "$(HOME="$work/falkon-$run" probe falkon "$page")"
done

med() { tr ' ' '\n' <<<"$1" | grep . | median; }
for name in kelvadin floor falkon; do
    window[$name]=$(med "${window[$name]}")
    ready[$name]=$(med "${ready[$name]}")
    unpainted[$name]=$(med "${unpainted[$name]}")
    memory[$name]=$(med "${memory[$name]}")
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

echo "Medians of $runs runs, each program showing $page on its own virtual display"
printf '%-24s %10s %10s %10s %12s %12s\n' "" Kelvadin floor Falkon "vs floor" "vs Falkon"
printf '%-24s %10s %10s %10s %12s %12s\n' "first window (ms)" "${window[kelvadin]}" \
    "${window[floor]}" "${window[falkon]}" "$(ratio "${window[kelvadin]}" "${window[floor]}")" \
    "$(ratio "${window[kelvadin]}" "${window[falkon]}")"
printf '%-24s %10s %10s %10s %12s %12s\n' "ready (ms)" "${ready[kelvadin]}" \
    "${ready[floor]}" "${ready[falkon]}" "$(ratio "${ready[kelvadin]}" "${ready[floor]}")" \
    "$(ratio "${ready[kelvadin]}" "${ready[falkon]}")"
printf '%-24s %10s %10s %10s\n' "unpainted (ms)" "${unpainted[kelvadin]}" \
    "${unpainted[floor]}" "${unpainted[falkon]}"
printf '%-24s %10s %10s %10s %12s %12s\n' "PSS after ${settle_seconds} s (MiB)" \
    "$(mib "${memory[kelvadin]}")" "$(mib "${memory[floor]}")" "$(mib "${memory[falkon]}")" \
    "$(ratio "${memory[kelvadin]}" "${memory[floor]}")" \
    "$(ratio "${memory[kelvadin]}" "${memory[falkon]}")"
echo "Kelvadin's process tree in the last run (pid, PSS, command):"
tail -n +2 <<<"$kelvadin_tree"
