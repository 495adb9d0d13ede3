#!/usr/bin/env bash
# Runs a command on a session bus of its own, with a keyring daemon serving the secret store, so
# that saved passwords in tests go to a throw-away keyring and never to the user's own. The bus, the
# daemon and their folders live under a temporary folder that is removed when the command ends;
# the command's exit code is passed on.
#   scripts/with-secret-store.sh COMMAND [ARGS...]
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in dbus-daemon gnome-keyring-daemon dbus-send; do
  if ! command -v "$tool" >/dev/null; then
    echo "with-secret-store: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

root=$(mktemp -d "${TMPDIR:-/tmp}/vlt-secret-store.XXXXXX")
bus_pid=""
keyring_pid=""
cleanup() {
  if [ -n "$keyring_pid" ]; then kill "$keyring_pid" 2>/dev/null || true; fi
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

# The keyring's files and the daemon's sockets go to the temporary folder, not to the user's.
mkdir -m 700 "$root/data" "$root/runtime"
export XDG_DATA_HOME="$root/data"
export XDG_RUNTIME_DIR="$root/runtime"

cat >"$root/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$root</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
# No service activation: nothing but the daemon started below may answer for the store.
dbus-daemon --config-file="$root/bus.conf" --nofork --print-address=3 3>"$root/address" 2>"$root/bus.log" &
bus_pid=$!
for _ in $(seq 1 100); do
  if [ -s "$root/address" ]; then break; fi
  sleep 0.05
done
read -r address <"$root/address" || true
if [ -z "${address:-}" ]; then
  echo "with-secret-store: the session bus did not start" >&2
  exit 2
fi
export DBUS_SESSION_BUS_ADDRESS="$address"

# The daemon makes and unlocks its "login" keyring with a random pass phrase read from its input:
# a keyring that is locked, or missing, would need a prompt that no test can answer.
head -c 24 /dev/urandom | base64 | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$root/keyring.log" 2>&1 &
keyring_pid=$!

# A loaded machine can take many seconds to start the daemon: wait up to a minute, and fail rather
# than run tests against a store that is not there yet.
store_up=""
for _ in $(seq 1 1200); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
       org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
    store_up=1
    break
  fi
  if ! kill -0 "$keyring_pid" 2>/dev/null; then
    echo "with-secret-store: the keyring daemon stopped:" >&2
    cat "$root/keyring.log" >&2
    exit 2
  fi
  sleep 0.05
done

if [ -z "$store_up" ]; then
  echo "with-secret-store: the keyring daemon did not answer on the bus within a minute" >&2
  exit 2
fi

# Tests see that they run on this bus, and refuse to reach any other.
export VLT_PRIVATE_SECRET_STORE=1
# The GDBus worker thread that the secret store's connection starts keeps data the leak check of
# the sanitizer build does not always see at exit (glib-threads.lsan.supp says why).
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")" && pwd)/glib-threads.lsan.supp"
status=0
"$@" || status=$?
exit "$status"
