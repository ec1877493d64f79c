/*
 * Checks a run-length coding of 4-byte pixels, the per-channel differences and sign bits built
 * from an old and a new image, the stroke undo step that stores such a difference and undoes and
 * redoes it, and the freeing of old undo steps when an allocation fails. As these tests fix it, a
 * coded stream is a 4-byte repeat pixel followed by records: a kind byte (0 a run of the repeat
 * pixel, 1 a literal), a big-endian 4-byte pixel count and, for a literal, its pixels. The Idx and
 * Ptr variants of each coder must give identical bytes, and every reader must refuse broken data
 * before changing its outputs.
 */
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "action_brush_stroke_bitmap.h"
#include "failing_allocator.h"
#include "image_diff.h"
#include "memory_manager.h"
#include "rle_codec.h"

namespace
{
using Box = BoundingBox<int>;
using P = ColorAucPremul;
using Bytes = std::vector<unsigned char>;

// Repeat pixel of all zeros, the one whose runs are stored as a count alone in most tests.
const RlePixel kZero{{0, 0, 0, 0}};

// Flattens pixels given as four ints each into bytes in the order written, each value cut to its
// low byte; Px({{1, 2, 3, 4}}) is the bytes 1 2 3 4.
Bytes Px(std::initializer_list<std::array<int, 4>> pixels)
{
  Bytes b;
  for (auto const& p : pixels)
    for (int v : p)
      b.push_back(static_cast<unsigned char>(v));
  return b;
}

// Joins byte vectors end to end in the order given.
Bytes Cat(std::initializer_list<Bytes> parts)
{
  Bytes b;
  for (auto const& p : parts)
    b.insert(b.end(), p.begin(), p.end());
  return b;
}

// Runs f and returns the message of a std::runtime_error it throws, or an empty string when it
// returns normally; any other exception passes through.
std::string RuntimeError(std::function<void()> f)
{
  try {
    f();
  } catch (std::runtime_error const& e) {
    return e.what();
  }
  return "";
}

// Views the image's pixels as bytes, four per pixel, for the coders that take raw rows.
unsigned char const* Bytes0(Image const& img)
{
  return reinterpret_cast<unsigned char const*>(img.GetPixels());
}

// Gives about changedPercent of the pixels in the inclusive box a random premultiplied colour:
// each colour channel is drawn from 0 to alpha, so it never exceeds alpha. With 100 every pixel is
// drawn; the same rng state gives the same stroke.
void RandomStroke(Image& img, Box const& box, std::mt19937& rng, int changedPercent)
{
  for (int y = box.minY; y <= box.maxY; ++y)
    for (int x = box.minX; x <= box.maxX; ++x)
      if (int(rng() % 100) < changedPercent) {
        const unsigned a = rng() % 256;
        img.GetPixel(x, y) = P(rng() % (a + 1), rng() % (a + 1), rng() % (a + 1), a);
      }
}

// Action history of n empty stroke steps with the newest current, registered with the memory
// manager singleton so that freeing old steps after a failed allocation has steps to drop;
// GetCount shows how many remain.
struct History : Actions
{
  explicit History(int n)
  {
    for (int i = 0; i < n; ++i)
      mActions.emplace_back(new ActionBrushStrokeBitmap(i, nullptr, nullptr));
    mCurrent = n - 1;
    MemoryManager::GetInstance()->SetActions(this);
  }
};
} // namespace

// Pixels 0 0 X 0 Y code as the zero repeat pixel, a run of 2, a literal of 1 holding X, a run of 1
// and a literal of 1 holding Y.
TEST(RunLength, ExampleRecordsByteForByte)
{
  const Bytes X = Px({{1, 2, 3, 4}}), Y = Px({{9, 0, 0, 0}});
  const Bytes P0 = Px({{0, 0, 0, 0}});
  const Bytes input = Cat({P0, P0, X, P0, Y});
  const Bytes expected = Cat({P0, {0, 0, 0, 0, 2}, {1, 0, 0, 0, 1}, X, {0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, Y});
  Bytes byIdx, byPtr;
  ForwardIdx(kZero, input, byIdx);
  ForwardPtr(kZero, input, byPtr);
  EXPECT_EQ(byIdx, expected);
  EXPECT_EQ(byPtr, expected);

  // No pixels: the repeat pixel alone. A non-zero repeat pixel leads the data.
  Bytes empty;
  ForwardIdx(RlePixel{{5, 6, 7, 8}}, Bytes(), empty);
  EXPECT_EQ(empty, Bytes({5, 6, 7, 8}));

  // A literal of 300 pixels has the count bytes 00 00 01 2C.
  Bytes many;
  for (int i = 0; i < 300; ++i)
    many.insert(many.end(), {1, 1, 1, 1});
  Bytes coded;
  ForwardPtr(kZero, many, coded);
  ASSERT_EQ(coded.size(), 4u + 5u + 1200u);
  EXPECT_EQ(Bytes(coded.begin() + 4, coded.begin() + 9), Bytes({1, 0, 0, 1, 0x2C}));

  // Runs longer than 255 and 65535 pixels.
  Bytes zeros(4 * 70000, 0);
  // coded still holds the 1209 bytes of the literal above, so getting exactly nine bytes shows
  // forward coding replaces its output; 70000 is 0x00011170, one run record.
  ForwardIdx(kZero, zeros, coded);
  EXPECT_EQ(coded, Bytes({0, 0, 0, 0, 0, 0x00, 0x01, 0x11, 0x70}));
}

TEST(RunLength, EncodersAgreeAndReadersGiveBackTheInput)
{
  std::mt19937 rng(3);
  for (int trial = 0; trial < 50; ++trial) {
    // Up to 399 pixels, about a third the repeat pixel and the rest random with some channels
    // equal to it, so runs, literals and near misses all occur; odd trials use the zero repeat
    // pixel.
    const int n = int(rng() % 400);
    const RlePixel repeat = trial % 2 ? kZero : RlePixel{{7, 7, 7, 7}};
    Bytes pixels;
    for (int i = 0; i < n; ++i) {
      if (rng() % 3 == 0)
        pixels.insert(pixels.end(), repeat.begin(), repeat.end());
      else
        for (int k = 0; k < 4; ++k)
          pixels.push_back(static_cast<unsigned char>(rng() % 3 == 0 ? repeat[k] : rng()));
    }
    Bytes a, b;
    ForwardIdx(repeat, pixels, a);
    ForwardPtr(repeat, pixels, b);
    ASSERT_EQ(a, b);
    // Counts the pixels a stream codes from its records alone.
    EXPECT_EQ(RleCountPixels(a), size_t(n));

    RlePixel gotRepeat{{1, 1, 1, 1}};
    // Output and repeat start with other contents to show the readers overwrite both rather than
    // append.
    Bytes back{9, 9};
    ReverseIdx(a, gotRepeat, back);
    EXPECT_EQ(back, pixels);
    EXPECT_EQ(gotRepeat, repeat);
    back.clear();
    ReversePtr(a, gotRepeat, back);
    EXPECT_EQ(back, pixels);

    // Reads the same stream pixel by pixel; one Next past the last pixel throws.
    RleReader reader(a);
    Bytes streamed;
    for (int i = 0; i < n; ++i) {
      const RlePixel px = reader.Next();
      streamed.insert(streamed.end(), px.begin(), px.end());
    }
    EXPECT_EQ(streamed, pixels);
    EXPECT_THROW(reader.Next(), std::runtime_error);
  }
}

// ForwardImageDiff codes straight from two images what ForwardIdx codes from
// the built differences, for any repeat pixel.
TEST(RunLength, ImageDiffCodingMatchesCodingTheDifferences)
{
  std::mt19937 rng(4);
  Image oldImg(37, 23), newImg(37, 23);
  RandomStroke(oldImg, oldImg.GetWholeBox(), rng, 100);
  newImg.CopyFrom(&oldImg, oldImg.GetWholeBox());
  RandomStroke(newImg, Box(3, 2, 30, 19), rng, 30);
  for (Box box : {Box(0, 0, 36, 22), Box(5, 4, 20, 4), Box(10, 10, 10, 10), Box(2, 3, 33, 21)}) {
    Bytes diff, signs;
    // 37 is the row length of both images in pixels and the box is inclusive; diff gets the
    // absolute difference of each channel over the box, signs one bit per channel.
    ImageDiffEncode(Bytes0(oldImg), Bytes0(newImg), 37, box, diff, signs);
    for (RlePixel repeat : {kZero, RlePixel{{0, 0, 0, 1}}}) {
      Bytes viaDiff, direct;
      ForwardIdx(repeat, diff, viaDiff);
      // diff.size() tells the direct coder how many difference bytes it codes, since it never
      // builds them.
      ForwardImageDiff(repeat, diff.size(), direct, Bytes0(oldImg), Bytes0(newImg), 37, box);
      EXPECT_EQ(direct, viaDiff);
    }
    // Starts non-empty to show ImageDiffSigns replaces its output.
    Bytes onlySigns{1, 2, 3};
    ImageDiffSigns(Bytes0(oldImg), Bytes0(newImg), 37, box, onlySigns);
    EXPECT_EQ(onlySigns, signs);
  }
}

TEST(RunLength, SignBitLayout)
{
  // Three pixels: pixel 0 in the high half of byte 0, pixel 1 in its low
  // half, pixel 2 in the high half of byte 1; nine bytes in all.
  Image oldImg(3, 1), newImg(3, 1);
  oldImg.GetPixel(0, 0) = P(5, 5, 5, 5);
  newImg.GetPixel(0, 0) = P(5, 6, 4, 6); // >=, <, >=, <  -> 1010
  oldImg.GetPixel(1, 0) = P(0, 9, 0, 9);
  newImg.GetPixel(1, 0) = P(1, 1, 1, 1); // <, >=, <, >=  -> 0101
  oldImg.GetPixel(2, 0) = P(7, 7, 7, 7);
  newImg.GetPixel(2, 0) = P(7, 7, 7, 3); // all >=       -> 1111
  Bytes diff, signs;
  // Differences are absolute per channel: 0 1 1 1, then 1 8 1 8, then 0 0 0 4. Signs hold pixels /
  // 2 + 8 bytes, here 3 / 2 + 8 = 9, with R in the highest bit of each half.
  ImageDiffEncode(Bytes0(oldImg), Bytes0(newImg), 3, Box(0, 0, 2, 0), diff, signs);
  EXPECT_EQ(signs, Bytes({0xA5, 0xF0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(diff, Bytes({0, 1, 1, 1, 1, 8, 1, 8, 0, 0, 0, 4}));

  // An empty box: no differences, eight zero sign bytes.
  ImageDiffEncode(Bytes0(oldImg), Bytes0(newImg), 3, Box(), diff, signs);
  EXPECT_TRUE(diff.empty());
  EXPECT_EQ(signs, Bytes(8, 0));
}

// Sign bits against a plain per-channel reference: every pair of byte values
// in every channel, and boxes of odd widths where pixel pairs cross rows.
TEST(RunLength, SignBitsMatchAPlainReference)
{
  auto reference = [](Image const& o, Image const& n, Box const& box) {
    // Same size as the coder's: half a byte per pixel rounded down plus eight; p runs on across
    // rows, so one byte can hold the last pixel of a row and the first of the next.
    Bytes s(size_t(box.GetWidth()) * box.GetHeight() / 2 + 8, 0);
    size_t p = 0;
    for (int y = box.minY; y <= box.maxY; ++y)
      for (int x = box.minX; x <= box.maxX; ++x, ++p) {
        P const& a = o.GetPixel(x, y);
        P const& b = n.GetPixel(x, y);
        const int ge[4] = {a.R >= b.R, a.G >= b.G, a.B >= b.B, a.A >= b.A};
        for (int k = 0; k < 4; ++k)
          if (ge[k])
            s[p / 2] |= static_cast<unsigned char>(1u << ((p % 2 == 0 ? 7 : 3) - k));
      }
    return s;
  };

  // Every (old, new) byte pair, rotated through the channels.
  Image o(256, 256), n(256, 256);
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const auto A = static_cast<unsigned char>(a), B = static_cast<unsigned char>(b);
      // At row a, column b the channels see the pairs (a, b), (b, a), (a, 255 - b) and (255 - a,
      // b), so over the 65536 pixels each channel meets every ordered pair of byte values.
      o.GetPixel(b, a) = P(A, B, A, static_cast<unsigned char>(255 - a));
      n.GetPixel(b, a) = P(B, A, static_cast<unsigned char>(255 - b), B);
    }
  Bytes signs;
  ImageDiffSigns(Bytes0(o), Bytes0(n), 256, o.GetWholeBox(), signs);
  EXPECT_EQ(signs, reference(o, n, o.GetWholeBox()));

  std::mt19937 rng(21);
  Image r1(41, 17), r2(41, 17);
  RandomStroke(r1, r1.GetWholeBox(), rng, 100);
  RandomStroke(r2, r2.GetWholeBox(), rng, 100);
  // A one-pixel box, a one-column box and odd widths, where pixel pairs cross from one row to the
  // next.
  for (Box box : {Box(0, 0, 40, 16), Box(1, 2, 3, 9), Box(5, 5, 5, 5), Box(0, 0, 0, 16), Box(7, 3, 39, 4)}) {
    Bytes diff;
    ImageDiffEncode(Bytes0(r1), Bytes0(r2), 41, box, diff, signs);
    EXPECT_EQ(signs, reference(r1, r2, box)) << box.minX << "," << box.minY << "," << box.maxX << "," << box.maxY;
  }
}

TEST(RunLength, ForwardIdxNeedsWholePixels)
{
  // The threadsafe style runs the death test in a fresh run of the test binary rather than a fork
  // of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Bytes out;
  // Six bytes are one and a half pixels; the expected text is a regular expression, hence the
  // escaped parentheses.
  EXPECT_DEATH(ForwardIdx(kZero, Bytes(6, 0), out), "pixels.size\\(\\) % 4 == 0");
}

// Broken streams: every reader throws a clear error and writes nothing.
TEST(RunLength, BrokenStreamsThrowAndChangeNothing)
{
  struct Case
  {
    const char* what;
    Bytes data;
    const char* message;
    bool streamBroken; // false: well formed, only more pixels than allowed
  };
  // Each stream starts with a repeat pixel; the cases cut it short, cut a record inside its kind
  // byte or count, give a count of zero, make a literal longer than the data, or pass the limit
  // with one count or with two runs of 0x10000000 that add up to 2^29.
  const Case cases[] = {
    {"empty", {}, "ends before the repeat pixel", true},
    {"three bytes", {0, 0, 0}, "ends before the repeat pixel", true},
    {"kind without count", {0, 0, 0, 0, 0}, "ends before its pixel count", true},
    {"partial count", {0, 0, 0, 0, 1, 0, 0}, "ends before its pixel count", true},
    {"zero count", {0, 0, 0, 0, 0, 0, 0, 0, 0}, "holds no pixels", true},
    {"literal cut short", {0, 0, 0, 0, 1, 0, 0, 0, 2, 1, 2, 3, 4, 5, 6}, "runs past the end", true},
    {"literal count huge", {0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, "runs past the end", true},
    {"run count beyond the limit", {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "more pixels than expected", false},
    {"runs adding beyond the limit", Cat({Bytes(4, 0), {0, 0x10, 0, 0, 0}, {0, 0x10, 0, 0, 0}}),
     "more pixels than expected", false},
    {"good record then garbage", {0, 0, 0, 0, 0, 0, 0, 0, 1, 7}, "ends before its pixel count", true},
  };
  // Largest total of pixels a reader may produce; a first run of exactly 2^28 fits and only the
  // second one passes it.
  const size_t limit = 0x10000000; // 2^28 pixels
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    RlePixel repeat{{9, 9, 9, 9}};
    Bytes out{1, 2, 3};
    for (auto reverse : {&ReverseIdx, &ReversePtr}) {
      // Each reader gets the same out and repeat, so a failure must leave both as they started.
      const std::string msg = RuntimeError([&] { reverse(c.data, repeat, out, limit); });
      EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
      // rfind at position 0 checks that the message begins with the prefix.
      EXPECT_EQ(msg.rfind("Run-length data", 0), 0u) << msg;
      EXPECT_EQ(out, Bytes({1, 2, 3}));
      EXPECT_EQ(repeat, (RlePixel{{9, 9, 9, 9}}));
    }
    EXPECT_THROW(RleCountPixels(c.data, limit), std::runtime_error);
    // The streaming reader fails when it reaches the broken record.
    if (c.streamBroken) {
      EXPECT_THROW(
        {
          RleReader reader(c.data);
          for (int i = 0; i < 1000; ++i)
            reader.Next();
        },
        std::runtime_error);
    }
  }
}

// The stored difference of a stroke, both forms: undo gives back the layer
// before the stroke, redo the layer after it, byte for byte, and the
// snapshot follows the layer.
TEST(StrokeDifference, UndoAndRedoAreExactInBothForms)
{
  std::mt19937 rng(8);
  for (int changed : {100, 2}) { // a dense stroke goes raw, a sparse one run-length
    Image layer(64, 48);
    RandomStroke(layer, layer.GetWholeBox(), rng, 100);
    // Holds the layer as it was before the stroke; the action reads it as the old pixels and must
    // bring it along on undo and redo.
    std::vector<P> snapshot(layer.mpPixels.get(), layer.mpPixels.get() + layer.GetPixelsCount());
    Image before(64, 48);
    before.CopyFrom(&layer, layer.GetWholeBox());

    ActionBrushStrokeBitmap action(3, nullptr, snapshot.data());
    // An empty box leaves the bounds empty; the two later boxes give their union.
    action.ExtendBoundingBox(Box());
    EXPECT_TRUE(action.mBBox.IsEmpty());
    action.ExtendBoundingBox(Box(10, 5, 30, 20));
    action.ExtendBoundingBox(Box(25, 18, 50, 40));
    EXPECT_EQ(action.mBBox, Box(10, 5, 50, 40));
    RandomStroke(layer, action.mBBox, rng, changed);
    Image after(64, 48);
    after.CopyFrom(&layer, layer.GetWholeBox());

    // Compares the layer with the snapshot inside mBBox and keeps either the raw differences in
    // mDiff or their run-length coding in mRleData, never both.
    action.StoreDifference(&layer);
    EXPECT_EQ(action.mRaw, changed == 100);
    EXPECT_EQ(action.mRaw ? action.mRleData.size() : action.mDiff.size(), 0u);

    std::vector<Box> updates;
    // Records each box the layer reports as updated; two rounds of undo and redo give four, all
    // the stroke box.
    layer.AddUpdateCallback([&](Box const& b) { updates.push_back(b); }, false);
    for (int round = 0; round < 2; ++round) {
      // false undoes and true redoes; after each, both layer and snapshot must match byte for
      // byte.
      action.ApplyDifference(&layer, false);
      ASSERT_EQ(std::memcmp(layer.GetPixels(), before.GetPixels(), 64 * 48 * 4), 0);
      ASSERT_EQ(std::memcmp(snapshot.data(), before.GetPixels(), 64 * 48 * 4), 0);
      action.ApplyDifference(&layer, true);
      ASSERT_EQ(std::memcmp(layer.GetPixels(), after.GetPixels(), 64 * 48 * 4), 0);
      ASSERT_EQ(std::memcmp(snapshot.data(), after.GetPixels(), 64 * 48 * 4), 0);
    }
    EXPECT_EQ(updates, std::vector<Box>(4, Box(10, 5, 50, 40)));
  }
}

TEST(StrokeDifference, SmallerFormIsChosen)
{
  struct Case
  {
    const char* what;
    Box box;
    std::vector<int> changed; // x of the changed pixels
    bool raw;
    size_t stored;            // raw or run-length bytes
  };
  // Run-length takes 4 bytes for the repeat pixel, 5 per record and 4 per literal pixel, raw 4 per
  // pixel; changes at x 3 and 7 of 8 give 4 + 5 + 9 + 5 + 9 = 32 against 32, and the tie keeps
  // run-length.
  const Case cases[] = {
    {"four unchanged pixels: 9 bytes against 16", Box(0, 0, 3, 0), {}, false, 9},
    {"two unchanged pixels: 9 bytes against 8", Box(0, 0, 1, 0), {}, true, 8},
    {"one changed pixel: 13 bytes against 4", Box(0, 0, 0, 0), {0}, true, 4},
    {"run, literal, run, literal: 32 bytes against 32", Box(0, 0, 7, 0), {3, 7}, false, 32},
    {"no pixel changed in a wide box: one run", Box(0, 0, 7, 0), {}, false, 9},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.what);
    Image layer(8, 1);
    std::vector<P> snapshot(8);
    for (int x : c.changed)
      layer.GetPixel(x, 0) = P(1, 2, 3, 4);
    ActionBrushStrokeBitmap action(0, nullptr, snapshot.data());
    action.ExtendBoundingBox(c.box);
    action.StoreDifference(&layer);
    EXPECT_EQ(action.mRaw, c.raw);
    EXPECT_EQ(c.raw ? action.mDiff.size() : action.mRleData.size(), c.stored);
    EXPECT_EQ(c.raw ? action.mRleData.size() : action.mDiff.size(), 0u);
    // Signs take half a byte per pixel plus eight whichever form is stored.
    EXPECT_EQ(action.mSigns.size(), size_t(c.box.GetWidth()) / 2 + 8);
  }
}

TEST(StrokeDifference, EmptyBoxStoresNothingAndBadStoredDataIsRefused)
{
  Image layer(8, 8);
  std::vector<P> snapshot(64);
  ActionBrushStrokeBitmap empty(0, nullptr, snapshot.data());
  // With no box ever extended nothing is compared and all three buffers stay empty.
  empty.StoreDifference(&layer);
  EXPECT_TRUE(empty.mSigns.empty() && empty.mDiff.empty() && empty.mRleData.empty());

  ActionBrushStrokeBitmap action(0, nullptr, snapshot.data());
  action.ExtendBoundingBox(Box(1, 1, 4, 4));
  layer.GetPixel(2, 2) = P(10, 10, 10, 10);
  action.StoreDifference(&layer);
  // One changed pixel in a 4 x 4 box makes run-length the smaller form.
  ASSERT_FALSE(action.mRaw);
  Image copy(8, 8);
  copy.CopyFrom(&layer, layer.GetWholeBox());

  // Run-length data that codes too few or too many pixels, or is cut short:
  // refused before anything changes.
  const Bytes good = action.mRleData;
  // The last byte cut off, a run of one pixel too many appended, and a stream stopped after its
  // first run, which codes too few pixels.
  for (Bytes bad : {Bytes(good.begin(), good.end() - 1), Cat({good, {0, 0, 0, 0, 1}}), Bytes(good.begin(), good.begin() + 9)}) {
    action.mRleData = bad;
    EXPECT_THROW(action.ApplyDifference(&layer, false), std::runtime_error);
    EXPECT_EQ(std::memcmp(layer.GetPixels(), copy.GetPixels(), 64 * 4), 0);
  }
  action.mRleData = good;
  // A sign buffer one byte shorter than the box needs is refused the same way.
  action.mSigns.pop_back();
  EXPECT_THROW(action.ApplyDifference(&layer, false), std::runtime_error);
  EXPECT_EQ(std::memcmp(layer.GetPixels(), copy.GetPixels(), 64 * 4), 0);
}

// An allocation that fails while the difference is stored frees old undo
// steps and stores it again; with nothing left to free the failure passes on.
TEST(StrokeDifference, AllocationFailureRetriesAfterFreeingOldSteps)
{
  std::mt19937 rng(12);
  Image layer(32, 32);
  std::vector<P> snapshot(32 * 32);
  ActionBrushStrokeBitmap action(0, nullptr, snapshot.data());
  action.ExtendBoundingBox(Box(0, 0, 31, 31));
  RandomStroke(layer, layer.GetWholeBox(), rng, 50);
  Image after(32, 32);
  after.CopyFrom(&layer, layer.GetWholeBox());

  {
    History history(10);
    {
      failing_allocator::Scope fail(1, 1); // the second allocation of the storing
      action.StoreDifference(&layer);
      EXPECT_EQ(failing_allocator::Thrown(), 1);
    }
    // One failure cost two of the ten steps, and the storing then finished in full, as the undo
    // and redo below show.
    EXPECT_EQ(history.GetCount(), 8);
    action.ApplyDifference(&layer, false);
    // The snapshot was all zeros, so undoing leaves an empty layer.
    EXPECT_TRUE(layer.IsEmpty());
    action.ApplyDifference(&layer, true);
    EXPECT_EQ(std::memcmp(layer.GetPixels(), after.GetPixels(), 32 * 32 * 4), 0);

    // Failing on and on: every freeing is used, then the exception comes out.
    {
      failing_allocator::Scope fail(0, 1000);
      EXPECT_THROW(action.StoreDifference(&layer), std::bad_alloc);
    }
    // Freeing stops with two steps left, the bad_alloc passes on, and the action keeps no partial
    // difference.
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_TRUE(action.mSigns.empty() && action.mDiff.empty() && action.mRleData.empty());
  }
  // The test expects the memory manager to hold no action list once the history is destroyed.
  EXPECT_EQ(MemoryManager::GetInstance()->GetActions(), nullptr);

  // No history at all: the first failure passes on.
  {
    failing_allocator::Scope fail(0, 1);
    EXPECT_THROW(action.StoreDifference(&layer), std::bad_alloc);
  }
}

TEST(MemoryRelief, RetryAfterARealAllocationFailure)
{
  History history(10);
  Image img;
  {
    failing_allocator::Scope fail(0, 1);
    // Returns true here, where the first allocation failed and the retry after freeing succeeded,
    // again leaving 8 of 10 steps.
    EXPECT_TRUE(RunWithMemoryRetry([&] { img.Init(64, 64); }));
    EXPECT_EQ(failing_allocator::Thrown(), 1);
  }
  EXPECT_EQ(img.GetPixelsCount(), 64 * 64);
  EXPECT_EQ(history.GetCount(), 8);
}
