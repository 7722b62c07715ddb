#!/usr/bin/env bash
# Configures and builds one build folder: build.sh <folder> [target...] [-Dcmake-option...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
shift
options=()
targets=()
for a in "$@"; do
  case $a in -*) options+=("$a") ;; *) targets+=(--target "$a") ;; esac
done
cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
