# Writes a C++ source that defines a static std::string member from the bytes of a file, so that the file's text is
# compiled into the binary unchanged (any byte, no escaping or delimiter questions).
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DHEADER=<include> -DSYMBOL=<Class::Member> -P EmbedText.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Break the initializer into lines of 32 bytes so that compilers and editors cope with it.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} at build time; do not edit.\n"
"#include \"${HEADER}\"\n\n"
"namespace {\n"
"const unsigned char kBytes[] = {\n${bytes}0x00};\n"
"} // namespace\n\n"
"const std::string ${SYMBOL}(reinterpret_cast<const char*>(kBytes), ${size});\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
