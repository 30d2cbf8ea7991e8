// The font file, compiled into the program as it is: the assembler copies its
// bytes, which is quicker to build than a generated array.
#include "vcl/FontData.h"

#ifndef LENS_FONT_FILE
#error "LENS_FONT_FILE must name the font file"
#endif

asm(".pushsection .rodata\n"
    ".balign 16\n"
    ".hidden lens_font_start\n"
    ".globl lens_font_start\n"
    "lens_font_start:\n"
    ".incbin \"" LENS_FONT_FILE "\"\n"
    ".hidden lens_font_end\n"
    ".globl lens_font_end\n"
    "lens_font_end:\n"
    ".popsection\n");

extern "C" const unsigned char lens_font_start[], lens_font_end[];

namespace vcl {

std::span<const unsigned char> FontData() {
  return {lens_font_start, static_cast<std::size_t>(lens_font_end - lens_font_start)};
}

}  // namespace vcl
