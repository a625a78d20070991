# zlib: its own configure script, static only.
build_zlib() {
  local src b
  src="$(debian_source zlib)"
  b="$(build_dir zlib)"
  cp -a "$src/." "$b/"
  cd "$b"
  emconfigure ./configure --prefix="$PARTIAL" --static
  emmake make -j"$JOBS" libz.a
  emmake make install
}
