#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test the suite; asks apt only for
# packages that are missing, and generates the de_DE.UTF-8 locale the locale tests run under.
set -euo pipefail

packages=(
  build-essential cmake ccache pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libagg-dev libjpeg-dev libpugixml-dev libxlsxwriter-dev libzip-dev libdxflib-dev
  libcurl4-openssl-dev nlohmann-json3-dev libtiff-dev
  fonts-wqy-microhei fonts-liberation2
  poppler-utils unzip locales xvfb xauth libxcb1-dev openbox xdotool
  python3 python3-openpyxl python3-xlrd python3-ezdxf
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" != 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
