#!/usr/bin/env bash
# Installs what is missing, builds the dev preset (debug, address and undefined-behaviour
# sanitizers) and runs every test, then builds the tsan preset and runs the threaded tests under
# ThreadSanitizer. The presets give ccache the source root as its base folder, so that clones in
# other folders (CI's fresh clone) share the cache.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# The designer's includes keep its layers, and its command ids are named where they are used (each
# check's own cases first).
python3 scripts/check-layers-test
python3 scripts/check-layers
python3 scripts/check-command-ids-test
python3 scripts/check-command-ids

jobs=$(nproc)
cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

cmake --preset tsan
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs"

# The fuzz preset builds with clang, which nothing above runs: what it builds (libraries, programs,
# harnesses) is compiled once with clang, without sanitizers or optimisation and
# without running anything, so that a change clang refuses fails here and not in the hands of the
# next person who fuzzes.
bash scripts/install-deps.sh --fuzz
cmake --preset fuzz-compile
cmake --build --preset fuzz-compile -j "$jobs"
