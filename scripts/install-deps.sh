#!/usr/bin/env bash
# Installs what Orvane needs to build, run and test, from Debian's packages.
# Run as root (or with sudo). Packages already present are left as they are.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache lld
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libsqlite3-dev sqlite3 libgif-dev libbenchmark-dev libxml2-dev libzip-dev libyajl-dev
)
if [ "${1:-}" = "--with-test-tools" ]; then
    # The generated web pages are checked in a real, headless browser; printed
    # logbook pages are read back from PDF with pdftotext and pdfinfo; the
    # installed desktop entry and AppStream description by their validators.
    packages+=(chromium poppler-utils desktop-file-utils appstream)
    # Exported UDDF is checked to be well-formed XML.
    packages+=(libxml2-utils)
    # The suite runs a second time under AddressSanitizer and UBSan, built
    # with clang and its sanitizer runtimes.
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
