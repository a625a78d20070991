# pugixml: CMake, static.
build_pugixml() {
  local src b
  src="$(debian_source pugixml)"
  b="$(build_dir pugixml)"
  em_cmake -S "$src" -B "$b" -DPUGIXML_BUILD_TESTS=OFF
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
}
