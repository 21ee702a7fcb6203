#!/usr/bin/env bash
# Builds yulira and runs the daily job on the bundled example configuration given as the first
# argument (default: the WC!3.x example). The display files land in out/ of this checkout. JOBS
# sets the parallel build jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
config=${1:-examples/wc.cfg}
cmake --preset example >/dev/null
cmake --build --preset example -j "${JOBS:-$(nproc)}" >/dev/null
mkdir -p out
./build-example/yulira "$config"
