#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build, then the address/undefined sanitizer build,
# then a clang build, whose program must draw the same frames as the normal build's.
# Prints progress and failures only; the whole output goes to build/test.log, named on the last line.
set -euo pipefail
cd "$(dirname "$0")/.."
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
jobs=$(nproc)
mkdir -p build
log="$PWD/build/test.log"
: >"$log"
trap 'echo "Full log: $log"' EXIT

# Keeps from a build or a test run a line at each quarter of the work, every failure with its output,
# and ctest's summary.
brief() {
  awk '
    function quarter(done, total,   q) {
      q = int(done * 4 / total)
      if (q <= shown) return 0
      shown = q
      return 1
    }
    /^\[[0-9]+\/[0-9]+\]/ {
      show = 0
      split(substr($1, 2, length($1) - 2), n, "/")
      if (quarter(n[1] + 0, n[2] + 0)) print "   built " n[1] "/" n[2]
      fflush(); next
    }
    /^FAILED:/ { show = 1 }
    /^ *[0-9]+\/[0-9]+ Test +#/ {
      show = 0
      split($1, n, "/")
      if ($0 !~ / Passed /) {
        sub(/ \.+ */, " ")  # ctest pads every name to the longest one
        print; show = 1
      }
      else if (quarter(n[1] + 0, n[2] + 0)) print "   ran " n[1] "/" n[2] " tests"
      fflush(); next
    }
    /tests passed, .* tests failed out of|^The following tests FAILED|^Errors while running CTest/ {
      print; fflush()
      show = ($0 ~ /FAILED/)
      next
    }
    show { print substr($0, 1, 400); fflush() }
  '
}

# step TITLE COMMAND...: runs the command into the log, showing what `brief` keeps of it.
step() {
  echo "== $1"
  echo "== $1" >>"$log"
  shift
  set +e
  "$@" 2>&1 | tee -a "$log" | brief
  local status=${PIPESTATUS[0]}
  set -e
  return "$status"
}

# quiet TITLE COMMAND...: runs the command into the log; shows its last lines only when it fails.
quiet() {
  echo "== $1" >>"$log"
  shift
  local out status=0
  out=$(mktemp)
  "$@" >"$out" 2>&1 || status=$?
  cat "$out" >>"$log"
  if [ "$status" -ne 0 ]; then tail -n 40 "$out"; fi
  rm -f "$out"
  return "$status"
}

quiet "set-up" scripts/setup.sh

quiet "release: configure" cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
step "release: build" cmake --build build/release -j "$jobs"
step "release: tests" ctest --test-dir build/release --output-on-failure -j "$jobs"

quiet "sanitizers: configure" cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRIFTON_SANITIZE=ON \
  -DDRIFTON_BENCH=OFF
step "sanitizers: build" cmake --build build/asan -j "$jobs"
# Mesa's driver leaks a little by itself.
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  step "sanitizers: tests" ctest --test-dir build/asan --output-on-failure -j "$jobs"

# Clang must build everything warning-free too; its tests would repeat the ones above, so it only builds
# (without optimisation or debug information, which is quickest).
quiet "clang: configure" cmake -S . -B build/clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
  -DCMAKE_CXX_COMPILER=clang++
step "clang: build" cmake --build build/clang -j "$jobs"

# Both compilers' programs play the same scripted run to a boost slide and must save the same picture,
# byte for byte: an argument list whose random draws each compiler orders its own way tells them apart.
same_frames() {
  local dir status=0
  dir=$(mktemp -d)
  for build in release clang; do
    build/$build/app/drifton --headless --seed 7 --frames 790 --taps tests/app/boost-run.taps \
      --data-dir "$dir/data-$build" --screenshot "$dir/$build.png" || status=$?
  done
  if [ "$status" -eq 0 ]; then cmp "$dir/release.png" "$dir/clang.png" || status=$?; fi
  rm -rf "$dir"
  return "$status"
}
echo "== gcc and clang: the same frames"
quiet "gcc and clang: the same frames" same_frames
