# Shared by scripts/run and scripts/test: install what is missing, build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-pdf-dev libsqlite3-dev libxcb1-dev
  libqpdf-dev libcurl4-openssl-dev libzip-dev mdbtools-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils xdotool openbox x11-apps
  xdg-utils sqlite3
  qt6-translations-l10n fonts-liberation fonts-dejavu-core fonts-dejavu-extra fonts-urw-base35 cups-client
)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Both set-up commands configure the one build folder with the same options
# (tests and benchmarks on), so that neither leaves the other a cache it does
# not expect: scripts/run then builds only the program's targets, and
# scripts/test always builds and runs the tests of what is built.
CONFIGURE_OPTIONS=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCRV_BUILD_TESTS=ON -DCRV_BUILD_BENCHMARKS=ON)

# Configures when the build folder is new, its options changed or its cache
# no longer holds them (configuring costs seconds; the build re-runs it by
# itself when a CMakeLists.txt changes).
configure_tree() {
  local stamp="$BUILD_DIR/.crv-configure-options"
  if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${CONFIGURE_OPTIONS[*]}" ] ||
     ! grep -q '^CRV_BUILD_TESTS:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null ||
     ! grep -q '^CRV_BUILD_BENCHMARKS:BOOL=ON$' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
    cmake -S "$ROOT" -B "$BUILD_DIR" "${CONFIGURE_OPTIONS[@]}"
    printf '%s' "${CONFIGURE_OPTIONS[*]}" > "$stamp"
  fi
}

# build_tree [TARGET...]: configures, then builds the targets named, or all.
build_tree() {
  configure_tree
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
}
