# cairo 1.16: the image surface and PNG only; no FreeType, fontconfig, glib, X or document surfaces.
build_cairo() {
  local src b
  src="$(debian_source cairo)"
  b="$(autotools_tree cairo "$src")"
  cd "$b"
  # wasm is little-endian throughout; the configure test cannot tell without running a program.
  ax_cv_c_float_words_bigendian=no emconfigure ./configure --host="$HOST" --prefix="$PARTIAL" --disable-shared --enable-static \
    --enable-png --disable-xlib --disable-xlib-xrender --disable-xcb --disable-xlib-xcb --disable-xcb-shm \
    --disable-qt --disable-quartz --disable-win32 --disable-os2 --disable-beos --disable-drm --disable-gallium \
    --disable-gl --disable-glesv2 --disable-glesv3 --disable-cogl --disable-directfb --disable-vg --disable-egl \
    --disable-glx --disable-wgl --disable-script --disable-ft --disable-fc --disable-ps --disable-pdf --disable-svg \
    --disable-tee --disable-xml --disable-gobject --disable-trace --disable-interpreter --disable-symbol-lookup \
    --disable-valgrind --disable-full-testing --disable-gtk-doc
  # Debian's patches leave the generated build files older than their sources; they are used as generated.
  emmake make -j"$JOBS" -C src install ACLOCAL=: AUTOCONF=: AUTOMAKE=: AUTOHEADER=:
}
