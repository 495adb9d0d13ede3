#!/usr/bin/env bash
# Runs a command as an unprivileged user: as it is for a user other than root, and as "nobody" with
# a home, runtime and temporary folder of its own (removed afterwards) when run as root. Exits 77,
# which ctest counts as skipped, with the reason on standard error when root cannot hand the
# command to that user (no setpriv, a command that user cannot run, no user namespaces for it).
#   scripts/as-unprivileged-user.sh COMMAND [ARGS...]
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi

skip() {
  echo "as-unprivileged-user: skipped: $*" >&2
  exit 77
}
command -v setpriv >/dev/null || skip "setpriv is missing"
user_id=$(id -u nobody 2>/dev/null) || skip "there is no user nobody"
group_id=$(id -g nobody)
as_user() { setpriv --reuid="$user_id" --regid="$group_id" --clear-groups -- "$@"; }
as_user test -x "$1" || skip "nobody cannot run $1 (a folder above it is closed to other users)"
as_user unshare --user true 2>/dev/null || skip "nobody cannot make a user namespace here"

root=$(mktemp -d "${TMPDIR:-/tmp}/vlt-unprivileged.XXXXXX")
trap 'rm -rf "$root"' EXIT
mkdir -m 700 "$root/home" "$root/runtime" "$root/tmp"
chown "$user_id:$group_id" "$root/home" "$root/runtime" "$root/tmp"
chmod 755 "$root"

status=0
env HOME="$root/home" XDG_RUNTIME_DIR="$root/runtime" TMPDIR="$root/tmp" XDG_CONFIG_HOME="$root/home/.config" \
  XDG_STATE_HOME="$root/home/.local/state" XDG_DATA_HOME="$root/home/.local/share" XDG_CACHE_HOME="$root/home/.cache" \
  USER=nobody LOGNAME=nobody \
  setpriv --reuid="$user_id" --regid="$group_id" --clear-groups -- "$@" || status=$?
exit "$status"
