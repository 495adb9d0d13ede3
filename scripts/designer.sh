#!/usr/bin/env bash
# Tries the designer: quillon against the tests' stand-in program (tests/server), a test program
# that listens on 127.0.0.1 only, over TLS with a CA made at its start. The stand-in serves a small
# protocol database (scripts/designer/scenario.json) and the user "demo" with the password "demo",
# whose session carries the rights the log-on needs. The designer is told of that CA through
# SSL_CERT_FILE: its service calls trust it alone, its embedded browser accepts it beside the
# engine's own store. Its settings, state, caches and temporary files live in a folder of this
# script's own, removed at the end, so that nothing of the user's own settings, trust store or
# browser profile is read or changed. The stand-in stops when the designer exits.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/dev
if [[ ! -x $build/bin/quillon || ! -x $build/bin/standin ]]; then
  cmake --preset dev
  cmake --build --preset dev -j 2 --target quillon standin
fi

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

"$build/bin/standin" --scenario scripts/designer/scenario.json --port-file "$work/port" --tls "$work/ca.pem" &
pid=$!
for _ in $(seq 100); do
  [[ -s $work/port ]] && break
  sleep 0.1
done
[[ -s $work/port ]] || { echo "designer: the stand-in did not start" >&2; exit 1; }
port=$(cat "$work/port")

# The X server's cookie stays where it is when HOME moves; the browser engine keeps its own
# certificate database under HOME, which is why HOME moves too.
export XAUTHORITY=${XAUTHORITY:-$HOME/.Xauthority}
mkdir -p "$work/home" "$work/config" "$work/state" "$work/cache" "$work/data" "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"
export SSL_CERT_FILE=$work/ca.pem HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state \
  XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data TMPDIR=$work/tmp
# A desktop session's runtime folder holds its display's socket and stays; without one, Qt would
# make its own under /tmp.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
unset SSL_CERT_DIR
# The dev build is sanitized; the browser engine frees some of its own objects with a size of their
# base class, which the address sanitizer would stop the designer for when a page closes.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0
# Fontconfig, the browser engine and its certificate database keep their caches until the process
# ends, on purpose.
printf 'leak:libfontconfig.so\nleak:libQt6WebEngineCore.so\nleak:libnss3.so\n' > "$work/lsan.supp"
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp
echo "designer: the stand-in listens on 127.0.0.1:$port; log on as demo with the password demo"
status=0
"$build/bin/quillon" -server "127.0.0.1:$port" || status=$?
exit "$status"
