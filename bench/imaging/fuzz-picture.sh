#!/bin/sh
# Builds the picture fuzz target with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs it once per format family, each seeded with that family's pictures of the shared test set, for
# FUZZ_SECONDS each (600 unless told otherwise). It prints each family's figures: runs, coverage, corpus and
# crashes. Inputs that crash are left in the family's folder as crash-*; each becomes a regression case in
# tests/imaging/test_fuzzfound.cpp.
#   FUZZ_FAMILIES="jpeg png" FUZZ_SECONDS=300 bench/imaging/fuzz-picture.sh
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
seconds=${FUZZ_SECONDS:-600}
testdata=${QUOLMIR_TESTDATA:-$source_dir/../shared/testdata}
families=${FUZZ_FAMILIES:-"jpeg png gif tiff bmp modern"}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DQUOLMIR_BUILD_TESTS=OFF -DQUOLMIR_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build "$build_dir" --target fuzz_picture -j2

for family in $families; do
  work="$build_dir/fuzz-picture/$family"
  mkdir -p "$work/corpus"
  case $family in
    modern) seeds="$testdata/modern/heic $testdata/modern/avif $testdata/modern/webp $testdata/modern/jxl" ;;
    *) seeds="$testdata/formats/$family" ;;
  esac
  for dir in $seeds; do
    [ -d "$dir" ] && find "$dir" -maxdepth 1 -type f ! -name '*.md' -size -2M -exec cp {} "$work/corpus/" \;
  done
  echo "== $family: $(ls "$work/corpus" | wc -l) seeds, $seconds s"
  # A crash ends the run of its family; the others still run.
  (cd "$work" && ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    nice "$build_dir/bench/imaging/fuzz_picture" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=3072 \
    -max_len=2000000 -print_final_stats=1 corpus >"$work/log.txt" 2>&1) || true
  grep -E "^#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|stat::peak_rss_mb|cov:" "$work/log.txt" | tail -3
  echo "crashes: $(ls "$work" | grep -c '^crash-\|^timeout-\|^oom-' || true)"
done
