#!/usr/bin/env bash
# Conversion speed of LinkifyText against linkify-it 6 (node) on the same texts, both measured
# in-process: prints each side's median MB/s (millions of input characters per second), the ratio
# and the number of links each side made.
#
#   bench/compare_linkify.sh [REPETITIONS]
#
# Builds bench_linkify_files in build-bench/ (or the build folder KELVADIN_BENCH_BUILD names) and
# installs linkify-it with npm into a scratch folder (KELVADIN_BENCH_SCRATCH, by default
# ~/.cache/kelvadin-bench) when they are missing. linkify-it links "www." addresses only with its
# fuzzyLink option, which linkify_it_bench.js leaves off, so it makes fewer links on texts that
# hold them.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${KELVADIN_BENCH_BUILD:-$repo_root/build-bench}
scratch=${KELVADIN_BENCH_SCRATCH:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvadin-bench}
repetitions=${1:-21}

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -G Ninja -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKELVADIN_BENCH=ON \
        >/dev/null
fi
cmake --build "$build_dir" --target bench_linkify_files -j2 >/dev/null

if [ ! -f "$scratch/node_modules/linkify-it/package.json" ]; then
    echo "Installing linkify-it@6 into $scratch"
    mkdir -p "$scratch"
    npm install --prefix "$scratch" --no-audit --no-fund --silent linkify-it@6
fi
peer_version=$(node -p "require('$scratch/node_modules/linkify-it/package.json').version")

inputs=$(mktemp -d)
trap 'rm -rf "$inputs"' EXIT
"$build_dir/bench_linkify_files" write "$inputs" >"$inputs/index.tsv"

echo "LinkifyText against linkify-it $peer_version (node $(node --version)), html links," \
    "median of $repetitions runs"
printf '%-38s %10s %12s %8s %16s\n' "text" "ours MB/s" "peer MB/s" "ratio" "links ours/peer"
while IFS=$'\t' read -r key name; do
    file="$inputs/$key.txt"
    our_result=$("$build_dir/bench_linkify_files" measure "$file" "$repetitions")
    peer_result=$(NODE_PATH="$scratch/node_modules" \
        node "$repo_root/bench/linkify_it_bench.js" "$file" "$repetitions")
    read -r ours our_links <<<"$our_result"
    read -r peer peer_links <<<"$peer_result"
    ratio=$(awk -v a="$ours" -v b="$peer" 'BEGIN { printf "%.1fx", a / b }')
    printf '%-38s %10s %12s %8s %16s\n' "$name" "$ours" "$peer" "$ratio" "$our_links/$peer_links"
done <"$inputs/index.tsv"
