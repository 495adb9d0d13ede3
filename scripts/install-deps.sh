#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Idempotent: apt-get runs only when something is missing. Later work adds to the lists.
#   scripts/install-deps.sh [--main-job] [--fuzz] [--package]
# --main-job installs only what the main job needs (scripts/demo.sh): the tool chain and the
# libraries of cadence and the stand-in, without the designer, the tests or the benchmarks.
# --fuzz also installs what the fuzz presets need (clang and its libFuzzer runtime), which the
# ordinary build does not; CI's clang compile (scripts/test.sh) asks for them. With --package, what
# the package's checks need (scripts/package.sh).
set -euo pipefail

# The main job: cadence and the stand-in, built in the demo preset.
MAIN_JOB_PACKAGES=(
  build-essential
  cmake
  ninja-build
  lld
  ccache
  pkg-config
  libicu-dev
  libantlr-dev
  libexpat1-dev
  libpcre2-dev
  libxml2-dev
  libxslt1-dev
  # The HTML5 parser under the sanitizer of every page that shows HTML the suite did not write (the
  # designer's rules, which every configuration reads).
  libgumbo-dev
  libssl-dev
  zlib1g-dev
  libcurl4-openssl-dev
  gsoap
  libgsoap-dev
  libsecret-1-dev
)

# The rest: the designer, the tests, the benchmarks and what the programs call at run time.
PACKAGES=(
  "${MAIN_JOB_PACKAGES[@]}"
  python3
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  liblua5.4-dev
  rapidjson-dev
  locales
  tzdata
  qt6-base-dev
  qt6-webengine-dev
  qt6-webchannel-dev
  # The browser engine's certificate database, which the embedded browser lends authorities to.
  libnss3-dev
  libqscintilla2-qt6-dev
  fonts-dejavu-core
  # The designer opens files and addresses with xdg-open and mails protocols with xdg-email.
  xdg-utils
  # xvfb-run: the widget and program tests' browser engine, and scripts/designer.sh --xvfb.
  xvfb
  xauth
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

main_job=""
fuzz=""
package=""
for arg in "$@"; do
  case "$arg" in
    --main-job) main_job=1 ;;
    --fuzz) fuzz=1 ;;
    --package) package=1 ;;
    *) echo "usage: $0 [--main-job] [--fuzz] [--package]" >&2; exit 2 ;;
  esac
done
wanted=("${PACKAGES[@]}")
if [ -n "$main_job" ]; then wanted=("${MAIN_JOB_PACKAGES[@]}"); fi
if [ -n "$fuzz" ]; then wanted+=("${FUZZ_PACKAGES[@]}"); fi
if [ -n "$package" ]; then wanted+=("${PACKAGE_PACKAGES[@]}"); fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The locales the date-time tests switch to; the main job needs none.
locales=()
if [ -z "$main_job" ]; then
  for l in en_US de_DE; do
    if ! locale -a 2>/dev/null | grep -qx "$l.utf8"; then
      locales+=("$l")
    fi
  done
fi

if [ ${#missing[@]} -eq 0 ] && [ ${#locales[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
    echo "install-deps: missing ${missing[*]:-}${locales[*]:+ (and the locales ${locales[*]})} and no sudo here: run it as root: su -c '$self${*:+ $*}'" >&2
    exit 1
  fi
  SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The locales the date-time tests switch to; each is generated once.
for l in "${locales[@]}"; do
  echo "install-deps: generating $l.UTF-8"
  $SUDO localedef -i "$l" -f UTF-8 "$l.UTF-8" >/dev/null 2>&1 || true
done
