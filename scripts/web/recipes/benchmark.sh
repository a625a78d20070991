# Google Benchmark, for the web build's benchmarks.
build_benchmark() {
  local src b
  src="$(debian_source benchmark)"
  b="$(build_dir benchmark)"
  # Debian's source reads no version from git: it is given, as Debian's own build gives it.
  em_cmake -S "$src" -B "$b" -DGIT_VERSION="$(basename "$src" | sed 's/^benchmark-//')" -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_ENABLE_INSTALL=ON -DBENCHMARK_USE_BUNDLED_GTEST=OFF
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
}
