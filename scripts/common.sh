# Shared by scripts/play and scripts/test: packages, configure, build.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

fc_build() {  # fc_build BUILD_DIR [cmake args...]
  local dir="$1"; shift
  bash "$ROOT/scripts/deps.sh"
  if [ ! -f "$dir/build.ninja" ]; then
    echo "Configuring $dir"
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  echo "Building $dir ($JOBS jobs)"
  cmake --build "$dir" -j "$JOBS" -- -k 0 | grep -v -e '^\[' -e '^-- ' || true
  [ "${PIPESTATUS[0]}" -eq 0 ] || { echo "build failed in $dir" >&2; return 1; }
}
