#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh <dir> [cmake options...] [-- build options...]
# ccache is used when it is installed (see CMakeLists.txt). QYR_CONFIGURE_ONLY=1 stops after configuring.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake_args=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    cmake_args+=("$1")
    shift
done
[ "${1:-}" = "--" ] && shift
. "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" >/dev/null
[ "${QYR_CONFIGURE_ONLY:-0}" = 1 ] && exit 0
cmake --build "$root/$dir" --parallel "$(nproc)" "$@"
