#!/usr/bin/env bash
# Compiles a test source with clang++ in place of g++: the compiler launcher
# of the test targets of a g++ build (cmake/Toolchain.cmake).
#   test-cxx.sh CLANGXX CCACHE|- G++ ARGS...
# Drops the options that only g++ knows and runs CLANGXX with the rest,
# through CCACHE unless it is "-". The program's headers get the warnings of
# their own compiler: two that g++ 12 does not give under -Wall are off.
set -euo pipefail
clang=$1 cache=$2
shift 3
args=()
for a in "$@"; do
  case $a in
    -fno-gnu-unique | -Wno-subobject-linkage) ;;
    *) args+=("$a") ;;
  esac
done
args+=(-Wno-overloaded-virtual -Wno-inconsistent-missing-override)
# The shared precompiled header records no file times, so that the compiler
# cache keeps it and the sources that use it (as it does g++'s).
args+=(-Xclang -fno-pch-timestamp)
if [ "$cache" = - ]; then
  exec "$clang" "${args[@]}"
fi
exec "$cache" "$clang" "${args[@]}"
