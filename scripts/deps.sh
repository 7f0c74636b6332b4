#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing. Safe to run again.
#   scripts/deps.sh          everything: building, testing, fuzzing, making the example data
#   scripts/deps.sh demo     only what building the programs and the CLI needs (the demonstration)
set -euo pipefail

# Enough to configure the one build folder (its tests included, which CMake needs GoogleTest to
# configure) and to build the programs and parlomat-cli.
packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsndfile1-dev libsamplerate0-dev libfftw3-dev
)
if [ "${1:-}" != demo ]; then
  # Formatting, the fuzz targets, the example data, the Qt tests' display and audio server, and
  # the voice detectors the endpointer was measured against (tools/vad_compare).
  packages+=(
    clang-format clang libclang-rt-dev
    espeak-ng sox
    xvfb xauth
    pulseaudio pulseaudio-utils
    libwebrtc-audio-processing-dev libspeexdsp-dev
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
