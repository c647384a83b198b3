#!/usr/bin/env bash
# Installs every Debian 12 package that Quorbel's build, tests and program need.
# Run as root. Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # toolchain
  build-essential curl ca-certificates cmake ninja-build pkg-config clang libclang-rt-14-dev lld git
  # libraries
  libpoco-dev libexpat1-dev juce-modules-source zlib1g-dev
  liblua5.1-0-dev lua-bit32-dev lua-compat53-dev lua5.1
  libglfw3-dev libfreetype-dev glslang-dev spirv-cross libspirv-cross-c-shared-dev spirv-tools
  libassimp-dev libglm-dev libstb-dev
  libzmq3-dev libmsgpack-cxx-dev liboscpack-dev libutfcpp-dev
  libavahi-client-dev libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev
  libgl-dev libegl-dev libgles-dev libx11-dev
  # gl.xml, which the GL back ends generate their loaders from
  khronos-api
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  # the reference of the player's frame benchmark
  libimgui-dev
  liblo-tools liblo-dev python3 python3-zmq python3-msgpack libxml2-utils
  xvfb xauth xdotool xclip x11-xkb-utils imagemagick zenity iproute2 avahi-daemon avahi-utils dbus
  libgl1-mesa-dri
  # fonts built into the program, and bitmap fonts for the glyph tests
  fonts-dejavu-core fonts-noto-cjk xfonts-base
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The fonts that Debian does not package, pinned and checked (cmake/fonts/npm-fonts.txt), downloaded
# from the npm registry with curl.
"$(dirname "$0")/cmake/fonts/fetch-fonts.sh"
