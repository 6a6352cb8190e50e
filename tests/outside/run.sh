#!/usr/bin/env bash
# run.sh BUILD_DIR WORK_DIR: configures, builds and runs the outside program against the package
# that BUILD_DIR exports.
set -euo pipefail
build=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
cmake -S "$here" -B "$work" -G Ninja -Dvintrel_DIR="$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$work" >/dev/null
"$work/outside"
