# Sourced by the run scripts: finds the build folder (VESKAR_BUILD, default
# build-release at the top of the work tree) and brings the runtime, the
# benchmark programs and the assembled listings up to date in it, so a run
# never times an old binary or image. Sets $build and $bin.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VESKAR_BUILD:-$root/build-release}"
bin="$build/bin"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  echo "no build in $build: configure a Release build there first" >&2
  echo "(bash scripts/setup-and-run-example.sh makes build-release)" >&2
  exit 1
fi
if [[ "$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")" != Release ]]; then
  echo "warning: $build is not a Release build; its timings say little" >&2
fi
cmake --build "$build" --target veskar veskar-asm bench_db bench_images >&2
