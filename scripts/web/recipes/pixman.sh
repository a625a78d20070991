# pixman: meson, every SIMD path off (the wasm target has none of them), no tests or demos.
build_pixman() {
  local src b
  src="$(debian_source pixman)"
  b="$(build_dir pixman)"
  meson setup "$b" "$src" --cross-file "$(meson_cross_file)" --prefix="$PARTIAL" --libdir=lib \
    --buildtype=release --default-library=static --wrap-mode=nodownload \
    -Dloongson-mmi=disabled -Dmmx=disabled -Dsse2=disabled -Dssse3=disabled -Dvmx=disabled -Darm-simd=disabled \
    -Dneon=disabled -Diwmmxt=disabled -Dmips-dspr2=disabled -Dgtk=disabled -Dlibpng=disabled -Dopenmp=disabled \
    -Dtimers=false $(grep -q "'tests'" "$src/meson_options.txt" && echo -Dtests=disabled)
  ninja -C "$b" -j"$JOBS" install
}
