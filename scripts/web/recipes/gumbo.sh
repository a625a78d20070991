# gumbo: autotools (regenerated: the Debian source has no configure script), static.
build_gumbo() {
  local src b
  src="$(debian_source gumbo-parser)"
  b="$(build_dir gumbo)"
  cp -a "$src/." "$b/"
  cd "$b"
  if [ ! -x configure ]; then autoreconf -fi; fi
  cp /usr/share/misc/config.sub /usr/share/misc/config.guess .
  emconfigure ./configure --host="$HOST" --prefix="$PARTIAL" --disable-shared --enable-static
  emmake make -j"$JOBS" install
}
