/*
 * Holds an image in a power-of-two GL texture and keeps that texture current. Create allocates the
 * texture and records the image size, the texture size and the u and v fractions. Upload replaces
 * clipped boxes of the image, and the draw calls map image pixels through those fractions. Create
 * must run before Upload and the draws, since they bind mName. An owner may lend a staging buffer,
 * and partial uploads that fit in it are packed there first.
 */
#include "gl_texture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

int TextureSizeFor(int size)
{
  // Doubles from 1: 600 gives 1024, while 512 stays 512.
  int t = 1;
  while (t < size)
    t *= 2;
  return t;
}

GlTexture::~GlTexture()
{
  Clear();
}

void GlTexture::Create(int width, int height, int internalFormat)
{
  const int textureWidth = TextureSizeFor(width);
  const int textureHeight = TextureSizeFor(height);
  mTextureWidth = static_cast<float>(textureWidth);
  mTextureHeight = static_cast<float>(textureHeight);
  // This is the share of the texture the image fills: an 800-pixel width in a 1024 texture gives
  // 0.78125.
  mU = static_cast<float>(width) / mTextureWidth;
  mV = static_cast<float>(height) / mTextureHeight;
  mTarget = GL_TEXTURE_2D;
  mInternalFormat = internalFormat;
  mPixelFormat = GL_RGBA;
  mPixelType = GL_UNSIGNED_BYTE;

  // Any previous texture is deleted before a new name is generated, so creating again does not
  // leak one.
  Clear();
  glGenTextures(1, &mName);
  glEnable(mTarget);
  glBindTexture(mTarget, mName);
  // No pixel data is passed: the storage is only allocated, and uploads fill it.
  glTexImage2D(mTarget, 0, mInternalFormat, textureWidth, textureHeight, 0, static_cast<GLenum>(mInternalFormat),
               mPixelType, nullptr);
  glTexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(mTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(mTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDisable(mTarget);
  mImageWidth = width;
  mImageHeight = height;
  mCreated = true;
}

void GlTexture::Clear()
{
  DeleteTexture(mName);
  mName = 0;
  mCreated = false;
}

void GlTexture::DeleteTexture(GLuint name)
{
  if (name != 0)
    glDeleteTextures(1, &name);
}

void GlTexture::SetStagingBuffer(void* pixels, int width, int height)
{
  mpStaging = pixels;
  mStagingWidth = width;
  mStagingHeight = height;
}

bool GlTexture::FitsStagingBuffer(BoundingBox<int> const& box) const
{
  if (!mpStaging || mStagingWidth <= 0 || mStagingHeight <= 0)
    return false;
  // The products are taken in 64 bits, so large staging sizes or boxes cannot overflow int.
  const int64_t capacity = static_cast<int64_t>(mStagingWidth) * mStagingHeight;
  return static_cast<int64_t>(box.GetWidth()) * box.GetHeight() <= capacity;
}

void GlTexture::Upload(const void* pixels, BoundingBox<int> const& box, GLenum format)
{
  // Nothing outside the image is ever read from the source.
  const BoundingBox<int> b(std::max(box.minX, 0), std::max(box.minY, 0), std::min(box.maxX, mImageWidth - 1),
                           std::min(box.maxY, mImageHeight - 1));
  if (b.IsEmpty() || !pixels)
    return;
  const int w = b.GetWidth();
  const int h = b.GetHeight();
  // After clipping, w and h cannot exceed the image, so this holds only for the full image.
  const bool whole = w >= mImageWidth && h >= mImageHeight;
  const bool packed = !whole && FitsStagingBuffer(b);

  const void* data = pixels;
  if (packed) {
    const auto* src = static_cast<const unsigned char*>(pixels);
    auto* dst = static_cast<unsigned char*>(mpStaging);
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    for (int y = b.minY; y <= b.maxY; ++y) {
      // Row y of the source starts y * image width pixels in. Each copied row is w pixels of 4
      // bytes, and the rows are packed back to back.
      std::memcpy(dst, src + (static_cast<size_t>(y) * mImageWidth + b.minX) * 4, rowBytes);
      dst += rowBytes;
    }
    data = mpStaging;
  }

  mPixelFormat = format;
  GLint alignment = 4;
  GLint rowLength = 0;
  GLint skipPixels = 0;
  GLint skipRows = 0;
  // The current unpack state is read here and restored after the upload, so other GL code keeps
  // its settings.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
  // With alignment 1, rows of any width are read without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Too large for the staging buffer: GL steps over the source rows itself.
  const bool inPlace = !whole && !packed;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, inPlace ? mImageWidth : 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, inPlace ? b.minX : 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, inPlace ? b.minY : 0);
  glEnable(mTarget);
  glBindTexture(mTarget, mName);
  glTexSubImage2D(mTarget, 0, b.minX, b.minY, w, h, mPixelFormat, mPixelType, data);
  glDisable(mTarget);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void GlTexture::DrawSubsection(float x, float y, float z, float width, float height, float sx, float sy, float sw,
                               float sh)
{
  const float iw = static_cast<float>(mImageWidth);
  const float ih = static_cast<float>(mImageHeight);
  // Image pixels become texture coordinates through the image fraction: sx 400 of an 800-wide
  // image with u 0.78125 gives 0.390625.
  const float s0 = sx / iw * mU;
  const float t0 = sy / ih * mV;
  const float s1 = (sx + sw) / iw * mU;
  const float t1 = (sy + sh) / ih * mV;
  const GLfloat vertices[8] = {0.0f, 0.0f, width, 0.0f, width, height, 0.0f, height};
  const GLfloat texCoords[8] = {s0, t0, s1, t0, s1, t1, s0, t1};

  glEnable(mTarget);
  glBindTexture(mTarget, mName);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(x, y, z);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(2, GL_FLOAT, 0, vertices);
  glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  // Both arrays off again: they point at this stack frame.
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopMatrix();
  glDisable(mTarget);
}

void GlTexture::Draw(float x, float y)
{
  const float w = static_cast<float>(mImageWidth);
  const float h = static_cast<float>(mImageHeight);
  DrawSubsection(x, y, 0.0f, w, h, 0.0f, 0.0f, w, h);
}

Coord2d<float> GlTexture::GetTexCoord(float x, float y) const
{
  // Uses the same mapping as DrawSubsection, for a single point.
  return Coord2d<float>(x / static_cast<float>(mImageWidth) * mU, y / static_cast<float>(mImageHeight) * mV);
}
