# The native implementations that the web build leaves out, each replaced there by platform/<floor>/web/.
# Paths are relative to the source folder.
set(GLIMMER_NATIVE_ONLY_SOURCES
  # net: curl and netlink; the web loader is the offline one and the network is never up
  platform/net/CurlWebLoader.cpp
  platform/net/NetworkChangeWatcher.cpp
  # media: FFmpeg's libraries opened at run time; the web build links them
  platform/media/FfmpegLibraries.cpp
  # device: addresses opened with xdg-open
  platform/device/AddressOpener.cpp
  # text and editor graphics: Pango, fontconfig and librsvg
  platform/text/TextLayout.cpp
  platform/text/FontSetup.cpp
  platform/display/SvgGraphicRsvg.cpp
  # storage: the folder is where it is kept; in the browser each change is carried to the origin-private file system
  platform/storage/StorageMirror.cpp
)

# A regular expression matching any of them, for glimmer_module's EXCLUDE.
function(glimmer_native_only_regex OUT)
  set(parts "")
  foreach(f ${GLIMMER_NATIVE_ONLY_SOURCES})
    string(REPLACE "." "\\." f "${f}")
    list(APPEND parts "${f}")
  endforeach()
  list(JOIN parts "|" joined)
  set(${OUT} "/(${joined})$" PARENT_SCOPE)
endfunction()
