# libpng: autotools, static, against the prefix's zlib; no SIMD filters.
build_libpng() {
  local src b
  src="$(debian_source libpng1.6)"
  b="$(build_dir libpng)"
  cd "$b"
  emconfigure "$src/configure" --host="$HOST" --prefix="$PARTIAL" --disable-shared --enable-static \
    --disable-hardware-optimizations --without-binconfigs
  emmake make -j"$JOBS" install
}
