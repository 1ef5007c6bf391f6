#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Safe to run twice.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libopenexr-dev
  libsqlite3-dev libcereal-dev rapidjson-dev nlohmann-json3-dev
  libexiv2-dev libarmadillo-dev
  libgcrypt20-dev
  libpng-dev
  # CI's fuzzing build: clang with its libFuzzer and sanitizer runtimes (gcc brings its own).
  clang libclang-rt-14-dev
)

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  "${as_root[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
