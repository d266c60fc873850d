#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the program (Debian
# packages only; skipped when present).
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      libncurses-dev libsqlite3-dev clang libclang-rt-dev python3 python3-dbf python3-dbfread
      libdbd-xbase-perl tmux libvterm-dev hunspell hunspell-pl
      clang-format libssl-dev libxml2-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
