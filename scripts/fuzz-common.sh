# Shared by scripts/fuzz.sh and scripts/fuzz-coverage.sh (sourced, not run).

# Inputs up to 64 KiB: settings files of many sections and long lines.
fuzz_max_len=65536

# fuzz_build BUILD_DIR [CMAKE OPTIONS...]
fuzz_build()
{
  local build=$1
  shift
  mkdir -p "$build"
  cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZENTIK_FUZZ=ON \
    -DZENTIK_TESTS=OFF -DZENTIK_BENCHMARKS=OFF -DZENTIK_WERROR=ON "$@" >"$build/configure.log" 2>&1 \
    || { cat "$build/configure.log" >&2; return 1; }
  cmake --build "$build" -j2 --target inifile_fuzz inifile_write_fuzz
}

# fuzz_run BUILD_DIR TARGET SECONDS: the seeds in the tree are only read, new inputs go
# to a scratch corpus. The write target also starts from the engine's seeds.
fuzz_run()
{
  local build=$1 target=$2 seconds=$3 scratch
  local seeds=("$root/fuzz/corpus")
  [ "$target" = inifile_write_fuzz ] && seeds=("$root/fuzz/corpus-write" "$root/fuzz/corpus")
  scratch=$(mktemp -d)
  mkdir -p "$build/artifacts"
  echo "fuzz: $target for $seconds s"
  local status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$fuzz_max_len" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
    "$scratch" "${seeds[@]}" || status=$?
  rm -rf "$scratch"
  return "$status"
}
