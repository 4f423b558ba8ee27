#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test the program.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkgconf \
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n \
  qt6-charts-dev libqt6opengl6-dev libqt6svg6 \
  libpq-dev libsimpleini-dev liborcus-dev libfreexl-dev libxlsxwriter-dev libsodium-dev libsqlite3-dev zlib1g-dev libcups2-dev libqrencode-dev \
  fonts-arphic-uming fonts-arphic-ukai fonts-noto-cjk fonts-liberation fonts-noto-color-emoji fonts-symbola \
  poppler-utils zbar-tools postgresql openssl xvfb xauth imagemagick xdg-utils \
  dpkg-dev desktop-file-utils appstream lintian \
  clang libclang-rt-14-dev >/dev/null
