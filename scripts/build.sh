#!/usr/bin/env bash
# Configures and builds into build/ (or $QV_BUILD_DIR).
#   -j N, --jobs N   build N jobs at once (default: one per processor)
#   --target NAME    build that target alone (default: everything)
# Other arguments go to cmake's configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${QV_BUILD_DIR:-build}
jobs=$(nproc)
target=()
configure=()
while [ $# -gt 0 ]; do
  case $1 in
    -j|--jobs) [ $# -ge 2 ] || { echo "build: $1 needs a number" >&2; exit 2; }; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --jobs=*) jobs=${1#--jobs=}; shift ;;
    --target) [ $# -ge 2 ] || { echo "build: --target needs a name" >&2; exit 2; }; target=(--target "$2"); shift 2 ;;
    --target=*) target=(--target "${1#--target=}"); shift ;;
    *) configure+=("$1"); shift ;;
  esac
done
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "build: the jobs count must be a whole number above 0, not '$jobs'" >&2
  exit 2
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja "${configure[@]}" >/dev/null
elif [ ${#configure[@]} -gt 0 ]; then
  cmake -S . -B "$dir" "${configure[@]}" >/dev/null
fi
cmake --build "$dir" -j "$jobs" "${target[@]}"
