#!/usr/bin/env bash
# Reply watcher benchmarks against curl on the same local server, in the same run:
#  (a) fetching a 256 MiB page: throughput against `curl -s -o /dev/null` (goal: at least
#      0.9 x curl, medians), and the fetching process's peak memory at 256 MiB against 1 MiB
#      (goal: within 2 MB);
#  (b) a reply check run over 1,000 watched posts of 16 to 24 KiB, one connection per post:
#      posts per second against one curl process given all 1,000 URLs (goal: at least 0.5 x).
# Usage: bench/run_watcher_bench.sh [runs, default 9]   (BUILD_DIR chooses the build folder)
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$repo_root/build-bench}
runs=${1:-9}
page_bytes=$((256 * 1024 * 1024))
small_bytes=$((1024 * 1024))
posts=1000

if ! command -v curl >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q curl >/dev/null
fi
cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVADIN_BENCH=ON >/dev/null
cmake --build "$build_dir" --parallel 2 --target bench_pageserver bench_fetch bench_checkrun >/dev/null

work=$(mktemp -d)
coproc server { "$build_dir/bench_pageserver"; }
server_pid=$server_PID
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
read -r port <&"${server[0]}"
base="http://127.0.0.1:$port"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }

# (a) One large page, our fetcher and curl taking turns.
: >"$work/ours" >"$work/curl" >"$work/peak_large" >"$work/peak_small"
for ((run = 0; run < runs; run++)); do
    read -r bytes seconds peak < <("$build_dir/bench_fetch" "$base/page/$page_bytes")
    [ "$bytes" -eq "$page_bytes" ] || { echo "fetched $bytes bytes, expected $page_bytes" >&2; exit 1; }
    echo "$seconds" >>"$work/ours"
    echo "$peak" >>"$work/peak_large"
    curl -s -o /dev/null -w '%{time_total}\n' "$base/page/$page_bytes" >>"$work/curl"
    read -r _ _ peak < <("$build_dir/bench_fetch" "$base/page/$small_bytes")
    echo "$peak" >>"$work/peak_small"
done
ours=$(median <"$work/ours")
theirs=$(median <"$work/curl")
peak_large=$(median <"$work/peak_large")
peak_small=$(median <"$work/peak_small")
awk -v o="$ours" -v c="$theirs" -v b="$page_bytes" 'BEGIN {
    printf "(a) 256 MiB page: PageFetcher %.0f MiB/s, curl %.0f MiB/s, ratio %.2f (goal >= 0.90)\n",
        b / o / 1048576, b / c / 1048576, c / o }'
awk -v l="$peak_large" -v s="$peak_small" 'BEGIN {
    printf "    peak memory: %d KiB at 256 MiB, %d KiB at 1 MiB, difference %d KiB (goal <= 2048)\n",
        l, s, l - s }'

# (b) A check run over many posts, against one curl process given every address.
for ((i = 1; i <= posts; i++)); do
    printf 'url = "%s/post/%d"\noutput = "/dev/null"\n' "$base" "$i"
done >"$work/curl.config"
: >"$work/ours_run" >"$work/curl_run"
for ((run = 0; run < runs; run++)); do
    read -r checked seconds found < <("$build_dir/bench_checkrun" "$base" "$posts")
    [ "$found" -eq "$posts" ] || { echo "check run found $found of $checked posts" >&2; exit 1; }
    echo "$seconds" >>"$work/ours_run"
    start=$(now)
    curl -s -H 'Connection: close' -K "$work/curl.config"
    end=$(now)
    awk -v s="$start" -v e="$end" 'BEGIN { print e - s }' >>"$work/curl_run"
done
ours=$(median <"$work/ours_run")
theirs=$(median <"$work/curl_run")
awk -v o="$ours" -v c="$theirs" -v n="$posts" 'BEGIN {
    printf "(b) check run over %d posts: ReplyWatcher %.0f posts/s, curl %.0f posts/s, ratio %.2f (goal >= 0.50)\n",
        n, n / o, n / c, c / o }'
