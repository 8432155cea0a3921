#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the whole suite there, the way scripts/test.sh runs it (private D-Bus
# session, throw-away keyring). Each compiler builds into its own folder,
# build-asan-gcc/ or build-asan-clang/ (or $QUORVEL_BUILD).
#   bash scripts/test-sanitizers.sh gcc|clang [ctest arguments]
# Any sanitizer report fails its test; reports that come from inside
# third-party libraries are suppressed by the files in tests/sanitizers/.
set -euo pipefail
arrel="$(cd "$(dirname "$0")/.." && pwd)"
compilador="${1:-}"
case "$compilador" in
  gcc) cxx=g++ paquets=() ;;
  # Clang's sanitizer runtimes are only a recommendation of its package.
  clang) cxx=clang++ paquets=(clang libclang-rt-dev) ;;
  *) echo "usage: $0 gcc|clang [ctest arguments]" >&2; exit 2 ;;
esac
shift
build="${QUORVEL_BUILD:-$arrel/build-asan-$compilador}"

bash "$arrel/scripts/deps.sh" "${paquets[@]}"

# The compiler is chosen when the folder is first configured (naming it again
# later would make CMake throw the folder's cache away). Benchmarks measure
# the normal build; they are left out here.
primer=()
[ -f "$build/CMakeCache.txt" ] || primer=(-DCMAKE_CXX_COMPILER="$cxx" -DQUORVEL_BENCH=OFF)
cmake -S "$arrel" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_SANITIZE=ON \
  "${primer[@]}" >/dev/null
QUORVEL_BUILD="$build" exec bash "$arrel/scripts/test.sh" "$@"
