#pragma once

#include <cstdint>

#include <Magick++.h>

#include "color_a.h"

// Pixels between the program's images (premultiplied, 8 bits a channel) and
// the image library's (straight colour, 16 bits a channel, an opacity that
// counts transparency). Only the PSD reader and writer include this.

static_assert(MAGICKCORE_QUANTUM_DEPTH == 16 && !MAGICKCORE_HDRI_ENABLE,
              "the PSD conversions are written for the library's integer 16-bit quantum");
// The library's QuantumRange (its macro needs the library's names unqualified).
constexpr uint32_t kQuantumRange = 65535;

// An 8-bit channel at the library's depth, and back (rounded as the library
// rounds).
inline MagickCore::Quantum ScaleCharToQuantum(unsigned char c)
{
  return static_cast<MagickCore::Quantum>(c * 257u);
}
using MagickCore::ScaleQuantumToChar;

// The layer opacity the library's writer takes: int(65535 x opacity), the
// product in single precision, truncated; 0 below 0 and 65535 above 1.
uint32_t LibraryLayerOpacity(float opacity);

// The alpha to hand the writer for a pixel of alpha a on a layer of library
// opacity v. The writer divides each pixel's alpha by v / 65535 (when v is
// neither 0 nor 65535) and stores the quotient without limiting it (a
// quotient past 65535 wraps), so the pixel gets floor(a x 257 x v / 65535),
// which the division brings back to exactly a from v = 510 up; below that,
// one more where the floor falls short, which holds from v = 255 (an opacity
// of 1 / 255) up. v of 0 or 65535 takes the plain alpha.
MagickCore::Quantum AlphaForLibraryOpacity(unsigned char a, uint32_t v);

// A row of premultiplied pixels as the library's straight pixels for a layer
// of library opacity v (65535 for the composite). Each channel c of a pixel
// of alpha A becomes the smallest straight value that the reader's rule
// (ColorAuc to ColorAucPremul) premultiplies back into c, so open and save
// keep every pixel; a fully transparent pixel is white.
void PremultipliedToLibraryRow(ColorAucPremul const* source, int count, uint32_t v,
                               MagickCore::PixelPacket* target);

// A row of the library's pixels as premultiplied pixels. v is the layer
// opacity the library's reader has multiplied into each alpha (65535 when it
// did not), which is divided out again, rounded and limited to 255; with v of
// 0 nothing is left to divide and the alpha is 0. hasAlpha false reads every
// pixel as opaque.
void LibraryRowToPremultiplied(MagickCore::PixelPacket const* source, int count, uint32_t v, bool hasAlpha,
                               ColorAucPremul* target);
