// The icon of a publication endpoint: a Base64 BMP file whose background pixel's colour becomes the
// button face, so that the icon blends with its menu.
#pragma once

#include <cstdint>
#include <vector>

#include "kestrel/BaseString.h"

namespace publication {

// A colour with red in the low byte, green next, blue above (the order of the stored palettes).
using ColourRef = std::uint32_t;

// The BMP bytes of the text, ready for an image reader: false (bytes emptied) for text that is no
// Base64 or no BMP file (fewer than 14 bytes, no "BM"). An 8-bit BMP gets the palette entry of its
// first pixel byte (the bottom-left pixel) set to the colour; the bits' offset of the file header is
// set to where the pixels follow the palette. Any other depth is left as it is.
bool IconBytesFromBase64(const char16_t* text, ColourRef buttonFace, std::vector<unsigned char>& bytes);
// The same on BMP file bytes; false, unchanged, when a header or the palette lies past the end.
bool Modify8bitBitmap(std::vector<unsigned char>& bytes, ColourRef buttonFace);

}  // namespace publication
