#pragma once

#include <GL/gl.h>

#include "bounding_box.h"
#include "coord2d.h"

// An image kept in an RGBA texture of power-of-two size: the image occupies
// the texture's top-left part and only that part is ever sampled. Boxes of it
// are replaced by sub-image uploads; it is drawn as a textured quad.
// GUI thread only, with the owner's GL context current.
class GlTexture
{
public:
  GlTexture() = default;
  ~GlTexture();

  GlTexture(GlTexture const&) = delete;
  GlTexture& operator=(GlTexture const&) = delete;

  // A new texture for an image of width x height (any previous one deleted),
  // nearest filtering, clamped edges, modulated by the current colour.
  void Create(int width, int height, int internalFormat);
  void Clear();
  static void DeleteTexture(GLuint name);

  // Rows of a partial upload are packed here. Not owned; it holds
  // width x height pixels of 4 bytes.
  void SetStagingBuffer(void* pixels, int width, int height);
  // Whether a box of this size can be packed into the staging buffer.
  bool FitsStagingBuffer(BoundingBox<int> const& box) const;

  // Replaces the box of the texture from pixels, the whole image (rows of the
  // image width, 4 bytes a pixel). The box is clipped to the image. A box
  // that covers the image is read in place; another box is packed into the
  // staging buffer, or read in place with row skipping when it does not fit
  // there, so the buffer is never overrun.
  void Upload(const void* pixels, BoundingBox<int> const& box, GLenum format);

  // Draws the part (sx, sy, sw, sh) of the image, in image pixels, as a quad of
  // width x height at (x, y, z).
  void DrawSubsection(float x, float y, float z, float width, float height, float sx, float sy, float sw,
                      float sh);
  // The whole image at its size.
  void Draw(float x, float y);
  Coord2d<float> GetTexCoord(float x, float y) const;

  GLuint GetName() const { return mName; }
  int GetImageWidth() const { return mImageWidth; }
  int GetImageHeight() const { return mImageHeight; }
  float GetTextureWidth() const { return mTextureWidth; }
  float GetTextureHeight() const { return mTextureHeight; }
  float GetU() const { return mU; }
  float GetV() const { return mV; }
  bool IsCreated() const { return mCreated; }
  GLenum GetPixelFormat() const { return mPixelFormat; }

private:
  GLuint mName = 0;
  GLenum mTarget = 0;
  GLint mInternalFormat = 0;
  GLenum mPixelFormat = 0;
  GLenum mPixelType = 0;
  float mU = 0.0f;
  float mV = 0.0f;
  float mTextureWidth = 0.0f;
  float mTextureHeight = 0.0f;
  int mImageWidth = 0;
  int mImageHeight = 0;
  bool mCreated = false;
  void* mpStaging = nullptr;
  int mStagingWidth = 0;
  int mStagingHeight = 0;
};

// The smallest power of two not below size; 1 for a size of 1 or less.
int TextureSizeFor(int size);
