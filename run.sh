#!/usr/bin/env bash
# Sets up, builds and starts songsaver.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/lib/packages.sh
install_packages run
scripts/build build -DSONGSAVER_TESTS=OFF -DSONGSAVER_BENCH=OFF
exec build/songsaver
