# Shared by scripts/run and scripts/test: install what is missing, build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-pdf-dev libsqlite3-dev
  libqpdf-dev libcurl4-openssl-dev libzip-dev mdbtools-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth poppler-utils
  xdg-utils sqlite3
  qt6-translations-l10n fonts-liberation cups-client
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

# Configures only when the build folder is new or the options changed:
# configuring costs seconds, and the build re-runs it by itself when a
# CMakeLists.txt changes.
build_tree() {
  local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
  local stamp="$BUILD_DIR/.crv-configure-options"
  if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "${options[*]}" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" "${options[@]}"
    printf '%s' "${options[*]}" > "$stamp"
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}
