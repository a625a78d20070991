# Crypto++: its own makefile, the portable C++ code only (no assembly or CPU-specific intrinsics), with the
# pkg-config name Debian's package gives it and the header folder the code includes.
build_cryptopp() {
  local src b
  src="$(debian_source libcrypto++)"
  b="$(build_dir cryptopp)"
  cp -a "$src/." "$b/"
  cd "$b"
  emmake make -f GNUmakefile -j"$JOBS" static CXX=em++ AR=emar RANLIB=emranlib \
    CXXFLAGS="$CXXFLAGS -DNDEBUG -DCRYPTOPP_DISABLE_ASM"
  mkdir -p "$PARTIAL/include/cryptopp"
  cp ./*.h "$PARTIAL/include/cryptopp/"
  ln -sfn cryptopp "$PARTIAL/include/crypto++"
  # Debian's makefile names the library as its package does.
  cp libcrypto++.a "$PARTIAL/lib/"
  cat >"$PARTIAL/lib/pkgconfig/libcrypto++.pc" <<PC
prefix=$PARTIAL
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libcrypto++
Description: Crypto++ for wasm
Version: 8.7.0
Cflags: -I\${includedir}
Libs: -L\${libdir} -lcrypto++
PC
}
