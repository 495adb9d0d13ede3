#!/usr/bin/env bash
# Installs what is missing, builds the dev preset (debug, address and undefined-behaviour
# sanitizers) and runs every test, then builds the tsan preset and runs the threaded tests under
# ThreadSanitizer, then compiles the fuzz preset's targets with clang. The presets give ccache the
# source root as its base folder, so that clones in other folders (CI's fresh clone) share the cache.
# Every stage runs, whatever an earlier one gave (a stage whose build failed runs no tests); the
# script ends with the list of the stages that failed, and fails when there is one.
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
failed=()
# Runs one stage: its name, then the command; a failure is noted and the next stage runs.
stage() {
  local name=$1
  shift
  echo "test: $name"
  if ! "$@"; then
    echo "test: $name failed" >&2
    failed+=("$name")
    return 1
  fi
}
build() { cmake --preset "$1" && cmake --build --preset "$1" -j "$jobs"; }

stage "install-deps" bash scripts/install-deps.sh

# The designer's includes keep its layers, and its command ids are named where they are used (each
# check's own cases first).
stage "check-layers-test" python3 scripts/check-layers-test
stage "check-layers" python3 scripts/check-layers
stage "check-command-ids-test" python3 scripts/check-command-ids-test
stage "check-command-ids" python3 scripts/check-command-ids

if stage "dev build" build dev; then
  stage "dev tests" ctest --preset dev -j "$jobs"
fi

if stage "tsan build" build tsan; then
  stage "tsan tests" ctest --preset tsan -j "$jobs"
fi

# The fuzz preset builds with clang, which nothing above runs: what it builds (libraries, programs,
# harnesses) is compiled once with clang, without sanitizers or optimisation and
# without running anything, so that a change clang refuses fails here and not in the hands of the
# next person who fuzzes.
if stage "install-deps --fuzz" bash scripts/install-deps.sh --fuzz; then
  stage "fuzz-compile build" build fuzz-compile
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "test: failed: $(printf '%s; ' "${failed[@]}" | sed 's/; $//')" >&2
  exit 1
fi
echo "test: every stage passed"
