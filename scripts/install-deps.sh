#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Idempotent: apt-get runs only when something is missing. Later work adds to PACKAGES.
set -euo pipefail

PACKAGES=(
  build-essential
  cmake
  ninja-build
  ccache
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libicu-dev
  libexpat1-dev
  locales
  tzdata
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The locales the date-time tests switch to; each is generated once.
for l in en_US de_DE; do
  if ! locale -a 2>/dev/null | grep -qx "$l.utf8"; then
    echo "install-deps: generating $l.UTF-8"
    $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8" >/dev/null 2>&1 || true
  fi
done
