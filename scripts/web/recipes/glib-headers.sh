# glib's headers alone: product code calls a few of its text helpers (the web build's own implementations of them
# are in the platform floors; glib itself, which needs libffi, is not built). They are the machine's headers of
# the same Debian release, with the configuration header of a 32-bit target.
build_glib_headers() {
  local native=/usr/lib/x86_64-linux-gnu/glib-2.0/include/glibconfig.h
  [ -f "$native" ] || native="$(find /usr/lib -path '*glib-2.0/include/glibconfig.h' | head -n1)"
  rm -rf "$PARTIAL/include/glib-2.0"
  mkdir -p "$PARTIAL/include/glib-2.0" "$PARTIAL/lib/glib-2.0/include"
  cp -a /usr/include/glib-2.0/glib.h /usr/include/glib-2.0/glib /usr/include/glib-2.0/gmodule.h \
    "$PARTIAL/include/glib-2.0/"
  # wasm32: 32-bit long, size_t and pointers, 64-bit integers as long long, little-endian.
  sed -e 's/^typedef signed long gint64;/typedef signed long long gint64;/' \
      -e 's/^typedef unsigned long guint64;/typedef unsigned long long guint64;/' \
      -e 's/(val##L)$/(val##LL)/; s/(val##UL)$/(val##ULL)/' \
      -e 's/(val##L)\t*$/(val##LL)/' \
      -e 's/^#define G_GINT64_MODIFIER "l"/#define G_GINT64_MODIFIER "ll"/' \
      -e 's/^#define G_GINT64_FORMAT "li"/#define G_GINT64_FORMAT "lli"/' \
      -e 's/^#define G_GUINT64_FORMAT "lu"/#define G_GUINT64_FORMAT "llu"/' \
      -e 's/^#define GLIB_SIZEOF_VOID_P 8/#define GLIB_SIZEOF_VOID_P 4/' \
      -e 's/^#define GLIB_SIZEOF_LONG   8/#define GLIB_SIZEOF_LONG   4/' \
      -e 's/^#define GLIB_SIZEOF_SIZE_T 8/#define GLIB_SIZEOF_SIZE_T 4/' \
      -e 's/^#define GLIB_SIZEOF_SSIZE_T 8/#define GLIB_SIZEOF_SSIZE_T 4/' \
      -e 's/GUINT64_TO_LE (val)/GUINT32_TO_LE (val)/; s/GINT64_TO_LE (val)/GINT32_TO_LE (val)/' \
      -e 's/GUINT64_TO_BE (val)/GUINT32_TO_BE (val)/; s/GINT64_TO_BE (val)/GINT32_TO_BE (val)/' \
      -e 's/GUINT64_FROM_LE (val)/GUINT32_FROM_LE (val)/; s/GINT64_FROM_LE (val)/GINT32_FROM_LE (val)/' \
      -e 's/GUINT64_FROM_BE (val)/GUINT32_FROM_BE (val)/; s/GINT64_FROM_BE (val)/GINT32_FROM_BE (val)/' \
      "$native" >"$PARTIAL/lib/glib-2.0/include/glibconfig.h"
  cat >"$PARTIAL/lib/pkgconfig/glib-2.0.pc" <<PC
prefix=$PARTIAL
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: GLib
Description: glib's headers only (the helpers the app calls are the web build's own)
Version: 2.74
Cflags: -I\${includedir}/glib-2.0 -I\${libdir}/glib-2.0/include
PC
}
