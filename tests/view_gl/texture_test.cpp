/*
 * Checks GlTexture in a real GL context. Create rounds each side up to a power of two and reports
 * the used fraction as U and V. Upload copies a box of an image into level 0: it packs the box's
 * rows into the staging buffer when they fit, otherwise it reads them from the image in place, and
 * it leaves GL's unpack state as found. Draw, used under the flipped ortho projection, puts the
 * image pixel for pixel in the frame. The order is Create, then optionally SetStagingBuffer, then
 * Upload, then Draw.
 */
#include <GL/gl.h>

#include <memory>
#include <vector>

#include <QOpenGLFramebufferObject>

#include "gl_context.h"
#include "gl_texture.h"
#include "image.h"
#include "image_noise.h"
#include "renderer_gl.h"
#include "texture_readback.h"

using TextureTest = GlTest;

TEST_F(TextureTest, PowerOfTwoSizesAndUsedFractions)
{
  struct Case
  {
    int w, h, tw, th;
    float u, v;
  } const cases[] = {{1280, 1024, 2048, 1024, 0.625f, 1.0f},
                     {1300, 1044, 2048, 2048, 0.634765625f, 0.509765625f},
                     {0, 0, 1, 1, 0.0f, 0.0f},
                     {1, 1, 1, 1, 1.0f, 1.0f},
                     {3, 65, 4, 128, 0.75f, 0.5078125f}};
  for (Case const& c : cases) {
    GlTexture texture;
    texture.Create(c.w, c.h, GL_RGBA);
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_NE(texture.GetName(), 0u);
    EXPECT_EQ(texture.GetTextureWidth(), static_cast<float>(c.tw)) << c.w;
    EXPECT_EQ(texture.GetTextureHeight(), static_cast<float>(c.th)) << c.h;
    EXPECT_FLOAT_EQ(texture.GetU(), c.u) << c.w;
    EXPECT_FLOAT_EQ(texture.GetV(), c.v) << c.h;
    EXPECT_EQ(texture.GetPixelFormat(), static_cast<GLenum>(GL_RGBA));
    // GL allocated the same.
    GLint tw = 0, th = 0;
    glBindTexture(GL_TEXTURE_2D, texture.GetName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
    EXPECT_EQ(tw, c.tw);
    EXPECT_EQ(th, c.th);
    GLint filter = 0, wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(filter, GL_NEAREST);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  GlTexture texture;
  texture.Create(100, 50, GL_RGBA);
  // The texture is 128 x 64, so (50, 25) maps to 50 / 128 and 25 / 64.
  const Coord2d<float> t = texture.GetTexCoord(50.0f, 25.0f);
  EXPECT_FLOAT_EQ(t.x, 0.5f * 100.0f / 128.0f);
  EXPECT_FLOAT_EQ(t.y, 0.5f * 50.0f / 64.0f);
  texture.Clear();
  EXPECT_FALSE(texture.IsCreated());
  EXPECT_EQ(texture.GetName(), 0u);
}

TEST_F(TextureTest, WholeUploadReadsThePixelsInPlace)
{
  Image image(100, 60);
  FillPremultipliedNoise(image, 1);
  // Filled with 0xAB as a marker: a whole-image upload reads the pixels in place, so every byte
  // must still be 0xAB afterwards.
  std::vector<unsigned char> staging(100 * 60 * 4, 0xAB);
  GlTexture texture;
  texture.Create(100, 60, GL_RGBA);
  texture.SetStagingBuffer(staging.data(), 100, 60);
  texture.Upload(image.GetPixels(), image.GetWholeBox(), GL_RGBA);
  EXPECT_EQ(TextureDiffersFromImage(texture, image), "");
  for (unsigned char b : staging)
    ASSERT_EQ(b, 0xAB) << "the staging buffer is not used for the whole image";
}

TEST_F(TextureTest, BoxUploadPacksRowsAndChangesOnlyTheBox)
{
  Image before(100, 60);
  FillPremultipliedNoise(before, 2);
  Image after(100, 60);
  FillPremultipliedNoise(after, 3);
  std::vector<ColorAucPremul> staging(100 * 60);
  GlTexture texture;
  texture.Create(100, 60, GL_RGBA);
  texture.SetStagingBuffer(staging.data(), 100, 60);
  texture.Upload(before.GetPixels(), before.GetWholeBox(), GL_RGBA);

  struct Case
  {
    BoundingBox<int> box;
  } const cases[] = {{BoundingBox<int>(10, 5, 29, 14)},
                     // One pixel narrower than the image: packed as well.
                     {BoundingBox<int>(0, 0, 98, 59)},
                     {BoundingBox<int>(99, 59, 99, 59)}};
  for (Case const& c : cases) {
    // Resetting to before for each case keeps one case's box from leaking into the next check.
    texture.Upload(before.GetPixels(), before.GetWholeBox(), GL_RGBA);
    texture.Upload(after.GetPixels(), c.box, GL_RGBA);
    EXPECT_EQ(TextureHoldsBoxOf(texture, before, after, c.box), "") << "box from " << c.box.minX;
    // The box's rows lie one after another in the staging buffer.
    EXPECT_EQ(staging[0], after.GetPixel(c.box.minX, c.box.minY));
    if (c.box.GetHeight() > 1) {
      EXPECT_EQ(staging[static_cast<size_t>(c.box.GetWidth())], after.GetPixel(c.box.minX, c.box.minY + 1));
    }
  }
}

TEST_F(TextureTest, EmptyBoxChangesNothing)
{
  Image image(64, 64);
  FillPremultipliedNoise(image, 4);
  Image other(64, 64);
  FillPremultipliedNoise(other, 5);
  std::vector<ColorAucPremul> staging(64 * 64);
  GlTexture texture;
  texture.Create(64, 64, GL_RGBA);
  texture.SetStagingBuffer(staging.data(), 64, 64);
  texture.Upload(image.GetPixels(), image.GetWholeBox(), GL_RGBA);
  // A default BoundingBox is empty, the next box has minX greater than maxX, and the third lies
  // beyond column 63; none of them may change a texel.
  texture.Upload(other.GetPixels(), BoundingBox<int>(), GL_RGBA);
  texture.Upload(other.GetPixels(), BoundingBox<int>(10, 10, 5, 20), GL_RGBA);
  // Outside the image: clipped away.
  texture.Upload(other.GetPixels(), BoundingBox<int>(64, 0, 90, 10), GL_RGBA);
  EXPECT_EQ(TextureDiffersFromImage(texture, image), "");
}

// A box larger than the staging buffer never overruns it: it is read from
// the image in place (the buffer here is exactly 10 x 10 pixels, so a write
// past it is caught by the address sanitizer).
TEST_F(TextureTest, BoxLargerThanTheStagingBufferIsReadInPlace)
{
  Image before(64, 64);
  FillPremultipliedNoise(before, 6);
  Image after(64, 64);
  FillPremultipliedNoise(after, 7);
  auto staging = std::make_unique<ColorAucPremul[]>(100);
  GlTexture texture;
  texture.Create(64, 64, GL_RGBA);
  texture.SetStagingBuffer(staging.get(), 10, 10);
  // Fitting compares the box's pixel count with the buffer's 10 x 10 = 100 pixels: 25 x 4 = 100
  // fits, while 11 x 10 = 110 does not.
  EXPECT_TRUE(texture.FitsStagingBuffer(BoundingBox<int>(0, 0, 9, 9)));
  EXPECT_TRUE(texture.FitsStagingBuffer(BoundingBox<int>(0, 0, 24, 3)));
  EXPECT_FALSE(texture.FitsStagingBuffer(BoundingBox<int>(0, 0, 10, 9)));

  // 50 x 34 = 1700 pixels, far more than 100, so this box is read in place.
  const BoundingBox<int> box(3, 7, 52, 40);
  texture.Upload(before.GetPixels(), before.GetWholeBox(), GL_RGBA);
  texture.Upload(after.GetPixels(), box, GL_RGBA);
  EXPECT_EQ(TextureHoldsBoxOf(texture, before, after, box), "");
  // Unpacking is left as it was found.
  GLint rowLength = -1, alignment = -1;
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // 0 and 4 are GL's initial unpack row length and alignment.
  EXPECT_EQ(rowLength, 0);
  EXPECT_EQ(alignment, 4);

  // Without any staging buffer the same.
  GlTexture bare;
  // With no staging buffer, even a one-column box at x = 0, rows 2 to 63, is read in place.
  bare.Create(64, 64, GL_RGBA);
  bare.Upload(before.GetPixels(), before.GetWholeBox(), GL_RGBA);
  bare.Upload(after.GetPixels(), BoundingBox<int>(0, 2, 0, 63), GL_RGBA);
  EXPECT_EQ(TextureHoldsBoxOf(bare, before, after, BoundingBox<int>(0, 2, 0, 63)), "");
}

// With the flipped projection the texture's image lands pixel for pixel in
// the drawing area, row 0 at the top.
TEST_F(TextureTest, DrawShowsTheImageTopDownAtItsSize)
{
  const int w = 64, h = 48;
  QOpenGLFramebufferObject fbo(w, h);
  ASSERT_TRUE(fbo.bind());
  Image image(w, h);
  FillPremultipliedNoise(image, 8);
  // Setting every alpha to 255 makes each pixel opaque, so the read-back can equal the image
  // exactly even though blending is off.
  for (int i = 0; i < image.GetPixelsCount(); ++i)
    image.mpPixels[i].A = 255;
  RendererGl renderer;
  renderer.mWidth = w;
  renderer.mHeight = h;
  glViewport(0, 0, w, h);
  renderer.SetOrtho(true, static_cast<float>(w), static_cast<float>(h), 1.0f, 0.0f);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // A white current colour leaves the texels untinted when drawn.
  renderer.SetColor(255, 255, 255, 255);
  GlTexture texture;
  texture.Create(w, h, GL_RGBA);
  texture.Upload(image.GetPixels(), image.GetWholeBox(), GL_RGBA);
  texture.Draw(0.0f, 0.0f);
  std::vector<ColorAucPremul> frame(static_cast<size_t>(w * h));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Pack alignment 1 keeps the read-back rows tightly packed, w * 4 bytes each.
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
  fbo.release();
  // Read-back rows start at the bottom.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(frame[static_cast<size_t>((h - 1 - y) * w + x)], image.GetPixel(x, y)) << x << ", " << y;
  GLboolean vertexArray = GL_TRUE;
  glGetBooleanv(GL_VERTEX_ARRAY, &vertexArray);
  // Draw must leave the vertex array client state disabled.
  EXPECT_FALSE(vertexArray) << "no client array is left pointing at a stack frame";
}
