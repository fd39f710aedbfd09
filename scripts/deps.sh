#!/usr/bin/env bash
# Installs the Debian packages the build needs, once; silent when all are present.
set -euo pipefail
PKGS=(cmake g++ make ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev nlohmann-json3-dev
      libcurl4-openssl-dev libsqlite3-dev libcpp-httplib-dev xvfb xauth fonts-dejavu-core)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing build packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
