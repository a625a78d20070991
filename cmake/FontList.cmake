# Font files shipped in the application directory's fonts/ folder, from Debian's font packages.
set(GLIMMER_FONT_FILES
  /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
)
