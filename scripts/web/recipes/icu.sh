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
  # The array is named for the file, and ICU looks for it by its entry point's name (icudtNN_dat).
  local dat entry
  dat="$(ls "$src"/source/data/in/icudt*l.dat)"
  entry="$(basename "$dat" l.dat)"
  mkdir -p "$b/data-c"
  cp "$dat" "$b/data-c/$entry.dat"
  LD_LIBRARY_PATH="$native/lib" "$native/bin/genccode" -d "$b/data-c" "$b/data-c/$entry.dat"
  emcc $CFLAGS -I"$b/common" -c "$b/data-c/${entry}_dat.c" -o "$b/data-c/icudata.o"
  rm -f "$PARTIAL/lib/libicudata.a"
  emar rcs "$PARTIAL/lib/libicudata.a" "$b/data-c/icudata.o"
  emnm "$PARTIAL/lib/libicudata.a" | grep -q " ${entry}_dat\$"
  rm -rf "$PARTIAL/share/icu"
}
