# googletest with googlemock, for the web build's tests.
build_googletest() {
  local src b
  src="$(debian_source googletest)"
  b="$(build_dir googletest)"
  em_cmake -S "$src" -B "$b" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
}
