#!/bin/sh
# Renders the program's icon at every size it is installed in (needs librsvg2-bin).
set -e
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert -w "$size" -h "$size" brimwick.svg -o "$size/brimwick.png"
done
