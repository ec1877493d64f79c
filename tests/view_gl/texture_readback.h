#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

#include "gl_texture.h"
#include "image.h"

// Level 0 of the texture as GL holds it: texture width x height RGBA pixels.
inline std::vector<ColorAucPremul> ReadTexture(GlTexture const& texture)
{
  const int w = static_cast<int>(texture.GetTextureWidth());
  const int h = static_cast<int>(texture.GetTextureHeight());
  std::vector<ColorAucPremul> texels(static_cast<size_t>(w) * static_cast<size_t>(h));
  glBindTexture(GL_TEXTURE_2D, texture.GetName());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return texels;
}

inline ColorAucPremul Texel(std::vector<ColorAucPremul> const& texels, GlTexture const& texture, int x, int y)
{
  return texels[static_cast<size_t>(y) * static_cast<size_t>(texture.GetTextureWidth()) + static_cast<size_t>(x)];
}

// The first texel of the image part that differs from the image, or "".
inline std::string TextureDiffersFromImage(GlTexture const& texture, Image const& image)
{
  const std::vector<ColorAucPremul> texels = ReadTexture(texture);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (Texel(texels, texture, x, y) != image.GetPixel(x, y))
        return "texel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return std::string();
}

// "" when the texture holds after inside the box and before elsewhere;
// otherwise the first texel that does not.
inline std::string TextureHoldsBoxOf(GlTexture const& texture, Image const& before, Image const& after,
                                     BoundingBox<int> const& box)
{
  const std::vector<ColorAucPremul> texels = ReadTexture(texture);
  for (int y = 0; y < before.GetHeight(); ++y)
    for (int x = 0; x < before.GetWidth(); ++x) {
      const bool inside = x >= box.minX && x <= box.maxX && y >= box.minY && y <= box.maxY;
      if (Texel(texels, texture, x, y) != (inside ? after.GetPixel(x, y) : before.GetPixel(x, y)))
        return "texel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return std::string();
}
