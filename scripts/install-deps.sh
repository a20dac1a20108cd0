#!/usr/bin/env bash
# Installs the Debian packages the project needs; installs only what is missing.
set -euo pipefail
packages=(build-essential cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev python3
  libstb-dev android-libetc1-dev libpng-dev libjpeg62-turbo-dev
  libfreetype-dev fonts-dejavu-core fonts-droid-fallback libsdl2-dev sox
  # OpenGL ES and EGL through libglvnd, drawn headless by Mesa.
  pkg-config libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri xvfb xauth)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
