#!/usr/bin/env bash
# Builds the Debian package of the suite, build/release/veltrane_<version>_amd64.deb, and checks it:
# the release build makes what an installation holds (the "installation" target, no tests and no
# benchmarks), CPack packs it with its dependencies worked out by dpkg-shlibdeps, then
# desktop-file-validate, appstreamcli and lintian look at the desktop entry, the metainfo and the
# package. Install it with: sudo apt install ./build/release/veltrane_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --package
cmake --preset release >/dev/null
cmake --build --preset release --target installation -j "${JOBS:-$(nproc)}"
(cd build/release && cpack -G DEB)

version=$(sed -n 's/^#define VLT_PRODUCT_VERSION "\(.*\)"$/\1/p' core/kestrelCore/include/kestrelCore/ProductVersion.h)
package="build/release/veltrane_${version}_$(dpkg --print-architecture).deb"
staged=$(mktemp -d)
trap 'rm -rf "$staged"' EXIT
dpkg-deb -x "$package" "$staged"
desktop-file-validate "$staged"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$staged"/usr/share/metainfo/*.metainfo.xml
# lintian's exit status counts errors only; its warnings are printed for a person to weigh.
lintian --fail-on error "$package"
echo "package: $package"
