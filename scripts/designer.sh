#!/usr/bin/env bash
# Tries the designer: quillon against the tests' stand-in program (tests/server), a test program
# that listens on 127.0.0.1 only, over TLS with a CA made at its start. The stand-in serves a
# protocol database with the data of a small team (scripts/designer/scenario.json) and the user
# "demo" with the password "demo", whose session carries the rights the log-on needs. The designer
# is told of that CA through SSL_CERT_FILE: its service calls trust it alone, its embedded browser
# accepts it beside the engine's own store. Its settings, state, caches and temporary files live in
# a folder of this script's own, so that nothing of the user's own settings, trust store or
# browser profile is read or changed. The stand-in stops when the designer exits.
#   scripts/designer.sh [--xvfb] [--keep FOLDER]
# --xvfb starts the designer on an X server of its own (Xvfb), for a look through screenshots
# where there is no desktop session; the script says which display to take them from.
# --keep FOLDER keeps the settings, the autosave and the stand-in's database in that folder across
# runs (the stand-in loads its database from there, saves it when it stops, and listens on the same
# port again, under which the designer keeps its log-ons); without it the folder is removed at the end.
# It installs what is missing (scripts/install-deps.sh) and builds quillon and the stand-in in the
# release preset on every core; a build that is up to date costs a second.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [--xvfb] [--keep FOLDER]" >&2; exit 2; }
xvfb=""
keep=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --xvfb) xvfb=1 ;;
    --keep) [[ $# -ge 2 && -n $2 ]] || usage; keep=$2; shift ;;
    *) usage ;;
  esac
  shift
done
if [[ -z $xvfb && -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "designer: it needs a desktop session (DISPLAY or WAYLAND_DISPLAY) or xvfb-run: run $0 --xvfb to start it under Xvfb and look at it through screenshots" >&2
  exit 2
fi

bash scripts/install-deps.sh
build=build/release
jobs=$(nproc)
if [[ ! -f $build/build.ninja ]]; then
  echo "designer: configuring the release preset in $build"
  cmake --preset release >/dev/null
fi
echo "designer: building quillon and the stand-in in $build on $jobs cores"
cmake --build --preset release -j "$jobs" --target quillon standin

if [[ -n $keep ]]; then
  mkdir -p "$keep"
  work=$(cd "$keep" && pwd)
else
  work=$(mktemp -d)
fi
pid=
cleanup() {
  # A designer that outlives the script (the script interrupted, or Xvfb gone first) is asked to
  # close and waited for before its folder goes; one that has not closed after 30 s is ended.
  local designer
  designer=$(cat "$work/designer.pid" 2>/dev/null || true)
  if [[ -n $designer ]] && kill -0 "$designer" 2>/dev/null; then
    kill "$designer" 2>/dev/null || true
    for _ in $(seq 300); do
      kill -0 "$designer" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$designer" 2>/dev/null; then
      kill -KILL "$designer" 2>/dev/null || true
    fi
  fi
  if [[ -n $pid ]]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  if [[ -z $keep ]]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# Starts the stand-in with the arguments given; port is its port, or empty when it did not start.
port=""
start_standin() {
  rm -f "$work/port"
  "$build/bin/standin" --scenario scripts/designer/scenario.json --port-file "$work/port" --tls "$work/ca.pem" \
    --database "$work/standin-database.json" "$@" &
  pid=$!
  for _ in $(seq 100); do
    [[ -s $work/port ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -s $work/port ]]; then
    port=$(cat "$work/port")
  else
    wait "$pid" 2>/dev/null || true
    pid=
  fi
}
# A kept folder's log-ons and server list name the stand-in by its port: the same port is asked
# for again, and a free one taken when another program holds it.
if [[ -n $keep && -s $work/standin-port ]]; then
  start_standin --port "$(cat "$work/standin-port")" 2>/dev/null
fi
if [[ -z $port ]]; then
  start_standin
fi
[[ -n $port ]] || { echo "designer: the stand-in did not start" >&2; exit 1; }
echo "$port" > "$work/standin-port"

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
echo "designer: the stand-in listens on 127.0.0.1:$port; log on as demo with the password demo"
[[ -z $keep ]] || echo "designer: settings, autosave and the stand-in's database are kept in $work"
# The designer's process id is noted (the shell that writes it becomes the designer), so that the
# clean-up can wait for it.
run_designer=(bash -c 'echo $$ > "$0"; exec "$@"' "$work/designer.pid" "$build/bin/quillon" -server "127.0.0.1:$port")
status=0
if [[ -n $xvfb ]]; then
  # xvfb-run picks a free display and makes its cookie; the designer says where to look. The
  # screenshot it names reads the screen as shown: xwd -root pieces its picture together from the
  # windows' own contents and shows a list or tooltip that stands over a dialog (the expression
  # editor's F5 list, for one) as a black box, though the screen shows it painted.
  unset WAYLAND_DISPLAY
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash -c \
    'echo "designer: on display $DISPLAY (XAUTHORITY=$XAUTHORITY): take screenshots from it, e.g. with import -window root shot.png (ImageMagick)"; exec "$@"' \
    designer "${run_designer[@]}" || status=$?
else
  "${run_designer[@]}" || status=$?
fi
exit "$status"
