# ICU 72: its code generators built natively first (the cross build runs them), then the libraries for wasm with
# the whole data in a static library.
build_icu() {
  local src native b
  src="$(debian_source icu)"
  native="$(autotools_tree icu-native "$src/source")"
  (cd "$native" && CFLAGS=-O2 CXXFLAGS=-O2 CPPFLAGS= LDFLAGS= PKG_CONFIG_LIBDIR= ./configure --disable-tests \
    --disable-samples --disable-extras && make -j"$JOBS")
  b="$(autotools_tree icu "$src/source")"
  cd "$b"
  # ICU's configure knows no wasm platform and says to start from Linux's.
  cp config/mh-linux config/mh-unknown
  emconfigure ./configure --host="$HOST" --prefix="$PARTIAL" --with-cross-build="$native" --disable-shared \
    --enable-static --with-data-packaging=static --disable-tools --disable-tests --disable-samples --disable-extras \
    --disable-icuio --disable-layoutex
  # The data library is compiled from C (-w): neither the assembly nor the ELF objects that the native tools
  # write for Linux are wasm's.
  sed -i 's/^GENCCODE_ASSEMBLY=.*/GENCCODE_ASSEMBLY=/' icudefs.mk
  local pkgdata_opts="-O $b/data/icupkg.inc -w"
  emmake make -j"$JOBS" PKGDATA_OPTS="$pkgdata_opts"
  emmake make install PKGDATA_OPTS="$pkgdata_opts"
}
