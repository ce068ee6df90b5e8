#!/bin/sh
# Builds the INI fuzz target with clang and libFuzzer and runs it (60 seconds unless FUZZ_SECONDS says
# otherwise). Inputs that crash are left in the build folder as crash-*; add each one to the damaged-file
# cases of tests/settings/test_ini.cpp.
set -eu
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=${FUZZ_BUILD_DIR:-$source_dir/build-fuzz}
seconds=${FUZZ_SECONDS:-60}

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DQUOLMIR_BUILD_TESTS=OFF -DQUOLMIR_BUILD_BENCH=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --target fuzz_ini

corpus="$build_dir/fuzz-ini-corpus"
mkdir -p "$corpus"
printf '[Resize]\r\nMode=Value\r\nMatchMode=exact match w\r\nPercent=12abc\r\n[Compress]\r\nLevel="80"\r\n' \
  >"$corpus/seed-profile"
printf '\377\376[\000F\000i\000l\000e\000L\000i\000s\000t\000]\000\r\000\n\000' >"$corpus/seed-utf16"
printf '; note\n[FileList]\nFile0 = /a\nFile0=/b\n\n[Total]\nCount=-5\n[x\n' >"$corpus/seed-odd"

cd "$build_dir"
exec "$build_dir/bench/settings/fuzz_ini" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$corpus"
