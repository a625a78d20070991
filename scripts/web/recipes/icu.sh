# ICU 72: its code generators built natively first (the cross build runs them), then the libraries for wasm. The
# whole data goes into the static data library, compiled from one C file that the native genccode writes from the
# data archive of the source (one large file compiles far faster than the thousands of small ones of ICU's own
# static packaging).
build_icu() {
  local src native b
  src="$(debian_source icu)"
  native="$(autotools_tree icu-native "$src")/source"
  (cd "$native" && CFLAGS=-O2 CXXFLAGS=-O2 CPPFLAGS= LDFLAGS= PKG_CONFIG_LIBDIR= ./configure --disable-tests \
    --disable-samples --disable-extras && make -j"$JOBS")
  b="$(autotools_tree icu "$src")/source"
  cd "$b"
  # ICU's configure knows no wasm platform and says to start from Linux's.
  cp config/mh-linux config/mh-unknown
  emconfigure ./configure --host="$HOST" --prefix="$PARTIAL" --with-cross-build="$native" --disable-shared \
    --enable-static --with-data-packaging=archive --disable-tools --disable-tests --disable-samples \
    --disable-extras --disable-icuio --disable-layoutex
  emmake make -j"$JOBS"
  emmake make install
  local dat
  dat="$(ls "$src"/source/data/in/icudt*l.dat)"
  mkdir -p "$b/data-c"
  LD_LIBRARY_PATH="$native/lib" "$native/bin/genccode" -e "$(basename "$dat" l.dat)" -d "$b/data-c" "$dat"
  emcc $CFLAGS -I"$b/common" -c "$b/data-c/$(basename "$dat" .dat)_dat.c" -o "$b/data-c/icudata.o"
  rm -f "$PARTIAL/lib/libicudata.a"
  emar rcs "$PARTIAL/lib/libicudata.a" "$b/data-c/icudata.o"
  rm -rf "$PARTIAL/share/icu"
}
