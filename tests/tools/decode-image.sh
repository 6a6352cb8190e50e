#!/usr/bin/env bash
# decode-image DECODER DATA_DIR WORK_DIR: the reader stays alive on images that stop zxing-cpp on
# an assertion (an EAN-13 EPS rendered at 600 dpi), prints the symbol's text and exits 0; an
# image without a symbol says "no symbol" and exits 1.
set -euo pipefail
decoder=$1
data=$2
work=$3
mkdir -p "$work"
gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pnggray -r600 -sOutputFile="$work/ean13-600.png" "$data/ean13-demo.eps"
out=$("$decoder" "$work/ean13-600.png")
[ "$out" = "EAN-13:5012345678900" ] || { echo "read: '$out'" >&2; exit 1; }
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -g200x100 -sOutputFile="$work/blank.png" -c showpage
status=0
message=$("$decoder" "$work/blank.png" 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "blank image: exit $status" >&2; exit 1; }
case "$message" in *"no symbol"*) ;; *) echo "blank image: '$message'" >&2; exit 1 ;; esac
echo "decode-image: ok"
