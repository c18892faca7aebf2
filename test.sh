#!/usr/bin/env bash
# Sets up, builds and runs all tests: once in a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the Windows program's tests under Wine.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/lib/packages.sh
. scripts/lib/check-options.sh
# Every package of the run at once: the Windows part's scripts then install nothing more.
install_packages run test windows windows-test
werror=$(werror_choice)

export QT_QPA_PLATFORM=offscreen
export_sanitizer_options

echo "== normal build =="
scripts/build build -DSONGSAVER_WERROR=$werror -DSONGSAVER_TESTS=ON -DSONGSAVER_BENCH=ON
ctest --test-dir build --output-on-failure -j2

echo "== sanitizer build =="
scripts/build build-sanitize -DSONGSAVER_WERROR=$werror -DSONGSAVER_TESTS=ON -DSONGSAVER_SANITIZE=ON -DSONGSAVER_BENCH=OFF
ctest --test-dir build-sanitize --output-on-failure -j2

echo "== Windows program under Wine =="
start=$(date +%s)
scripts/test-windows
echo "Windows build and tests took $(( $(date +%s) - start )) s"
