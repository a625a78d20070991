# FFmpeg, the least that the media floor decodes: the PNG, JPEG and GIF pictures and the mp4, avi and flv videos
# of promotions, with swscale and swresample; no programs, no assembly, nothing found on the machine.
build_ffmpeg() {
  local src b
  src="$(debian_source ffmpeg)"
  b="$(build_dir ffmpeg)"
  cd "$b"
  emconfigure "$src/configure" --prefix="$PARTIAL" --cc=emcc --cxx=em++ --ar=emar --ranlib=emranlib --nm=emnm \
    --enable-cross-compile --target-os=none --arch=x86_32 --disable-asm --disable-inline-asm --disable-x86asm \
    --disable-runtime-cpudetect --disable-programs --disable-doc --disable-debug --disable-stripping \
    --disable-autodetect --disable-network --enable-pthreads --enable-static --disable-shared \
    --extra-cflags="$CFLAGS" --extra-cxxflags="$CXXFLAGS" --extra-ldflags="$LDFLAGS" \
    --disable-everything --enable-protocol=file \
    --enable-demuxer=image_png_pipe,image_jpeg_pipe,gif,mov,avi,flv,live_flv \
    --enable-decoder=png,mjpeg,gif,h264,mpeg4,flv \
    --enable-parser=png,mjpeg,gif,h264,mpeg4video \
    --enable-avcodec --enable-avformat --enable-avutil --enable-swscale --enable-swresample \
    --disable-avdevice --disable-avfilter --disable-postproc
  emmake make -j"$JOBS"
  emmake make install
}
