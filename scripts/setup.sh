#!/usr/bin/env bash
# Installs the Debian packages the project needs, when they are missing.
#   scripts/setup.sh sim    what the simulator's host build needs
#   scripts/setup.sh test   also what the tests need (sanitizers, fuzzers, the receiver build)
set -euo pipefail

profile=${1:-test}
packages=(cmake make g++ pkg-config libpng-dev libjpeg-dev libfreetype-dev fonts-crosextra-carlito librsvg2-bin
          libcpp-httplib-dev)
if [ "$profile" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang clang-format libclang-rt-14-dev
             g++-mipsel-linux-gnu qemu-user clang-tidy lhasa libarchive-tools jlha-utils xmltv-util jq
             curl valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
