# The font files the app draws with, from Debian's font packages (scripts/setup): the application directory's
# fonts/ folder holds links to them, in the build tree and installed, and the package depends on the packages.
# Together they draw every language of the translation table; localized text uses "Droid Sans Fallback".
set(GLIMMER_FONT_PACKAGES fonts-droid-fallback fonts-noto-core)
set(GLIMMER_FONT_FILES
  # CJK ideographs, kana and Hangul. Debian's copy under /usr/share/fonts/truetype/droid/ (the "Full" one) lacks
  # Hangul; this one, outside fontconfig's path, has it.
  /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf
  # Latin, Cyrillic and Greek (fonts-noto-core).
  /usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Bold.ttf
  /usr/share/fonts/truetype/noto/NotoSans-Italic.ttf
  # One face for each further script of the table (fonts-noto-core).
  /usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansBengali-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansGujarati-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansGurmukhi-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansTamil-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansTelugu-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansKannada-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansKhmer-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansLao-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansGeorgian-Regular.ttf
  /usr/share/fonts/truetype/noto/NotoSansArmenian-Regular.ttf
)
