#!/usr/bin/env bash
# The main job: runs a protocol from the command line with cadence, end to end: log-on (the
# password typed at the prompt, here from standard input), a parameter set with -p, the launch,
# the polling, the job report and the results file. The suite has no protocol server, so the run
# goes to the tests' stand-in program (tests/server), a test program that listens on 127.0.0.1
# only, over TLS with a CA made at its start and trusted through SSL_CERT_FILE.
# It first installs the packages the main job needs (scripts/install-deps.sh --main-job) and builds
# cadence and the stand-in, optimised and without the designer or the tests (the demo preset), on
# every core; a build that is up to date costs a second.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --main-job
build=build/demo
jobs=$(nproc)
if [[ ! -f $build/build.ninja ]]; then
  echo "demo: configuring the demo preset in $build"
  cmake --preset demo >/dev/null
fi
echo "demo: building cadence and the stand-in in $build on $jobs cores"
cmake --build --preset demo -j "$jobs"

work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$build/bin/standin" --scenario scripts/demo/scenario.json --port-file "$work/port" --tls "$work/ca.pem" &
pid=$!
for _ in $(seq 100); do
  [[ -s $work/port ]] && break
  sleep 0.1
done
[[ -s $work/port ]] || { echo "demo: the stand-in did not start" >&2; exit 1; }
port=$(cat "$work/port")

# The run keeps its settings, error log and temporary files in the demo's own folder.
export SSL_CERT_FILE=$work/ca.pem XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state TMPDIR=$work
mkdir -p "$work/config" "$work/state"
greeting="hello from the demo"
printf 'demo\n' | "$build/bin/cadence" scripts/demo/Demo.xml -server "https://127.0.0.1:$port" -user demo \
  -p "Greeting=$greeting" -results "$work/results.xml"
echo "Results ($work/results.xml):"
cat "$work/results.xml"
grep -q "<value>$greeting</value>" "$work/results.xml"
