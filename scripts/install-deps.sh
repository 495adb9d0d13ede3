#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Idempotent: apt-get runs only when something is missing. Later work adds to PACKAGES.
# With --fuzz it also installs what the fuzz presets need (clang and its libFuzzer runtime), which the
# ordinary build does not; CI's clang compile (scripts/test.sh) asks for them. With --package, what
# the package's checks need (scripts/package.sh).
set -euo pipefail

PACKAGES=(
  build-essential
  cmake
  ninja-build
  lld
  ccache
  pkg-config
  python3
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libicu-dev
  libantlr-dev
  libexpat1-dev
  libpcre2-dev
  libxml2-dev
  libxslt1-dev
  # The HTML5 parser under the sanitizer of every page that shows HTML the suite did not write.
  libgumbo-dev
  libssl-dev
  liblua5.4-dev
  rapidjson-dev
  locales
  tzdata
  zlib1g-dev
  libcurl4-openssl-dev
  gsoap
  libgsoap-dev
  qt6-base-dev
  qt6-webengine-dev
  qt6-webchannel-dev
  # The browser engine's certificate database, which the embedded browser lends authorities to.
  libnss3-dev
  libqscintilla2-qt6-dev
  fonts-dejavu-core
  xvfb
  xauth
  libsecret-1-dev
  # The tests' secret store: a private session bus with a keyring daemon (scripts/with-secret-store.sh).
  dbus-daemon
  dbus-bin
  gnome-keyring
)

# --package adds what scripts/package.sh packs and checks the package with (CPack's dependency
# search needs file), and rsvg-convert, which draws the designer's icon at its sizes from its SVG
# (dist/icons/render.sh); the tests need none of them.
PACKAGE_PACKAGES=(
  desktop-file-utils
  appstream
  lintian
  file
  librsvg2-bin
)

# clang gives the clang++ of Debian's default version (14); that version's package only recommends
# its sanitizer and libFuzzer runtimes, and recommendations are not installed here.
FUZZ_PACKAGES=(
  clang
  libclang-rt-14-dev
)

for arg in "$@"; do
  case "$arg" in
    --fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
    --package) PACKAGES+=("${PACKAGE_PACKAGES[@]}") ;;
    *) echo "usage: $0 [--fuzz] [--package]" >&2; exit 2 ;;
  esac
done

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
