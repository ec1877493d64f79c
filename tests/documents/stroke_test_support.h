#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <QColor>

#include <gtest/gtest.h>

#include "bounding_box_editor.h"
#include "editor_path.h"
#include "flame_brush_rig.h"
#include "gradient.h"

// A stroke sample that a careless text form would lose, and the comparison
// of everything a re-render reads.
namespace stroke_test
{
using Ids = BrushFlameParameterIds;
using ChainIds = StringsParameterIds;

inline uint32_t Bits(float f)
{
  uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// A parameter's value in a form that tells every float apart.
inline std::string ExactValue(Parameter const* p)
{
  if (auto f = dynamic_cast<ParameterFloat const*>(p))
    return "float bits " + std::to_string(Bits(f->mValue));
  return p->ValueToString();
}

// Finite floats of every magnitude and sign, from random bit patterns.
inline float AnyFiniteFloat(std::mt19937& random)
{
  for (;;) {
    const uint32_t u = static_cast<uint32_t>(random());
    float f = 0.0f;
    std::memcpy(&f, &u, sizeof f);
    if (std::isfinite(f))
      return f;
  }
}

// A stroke whose every stored value is one a careless text form would lose:
// floats needing nine digits, a seed above the int range, odd flags.
struct StrokeSample
{
  explicit StrokeSample(bool useGradient)
  {
    std::mt19937 random(2024);
    StringVec& frame = *path.mFirstFrameStrings;
    for (int i = 0; i < StringVec::MAX_PARTICLES; ++i) {
      frame.mX[i] = AnyFiniteFloat(random);
      frame.mY[i] = AnyFiniteFloat(random);
      frame.mVx[i] = AnyFiniteFloat(random);
      frame.mVy[i] = AnyFiniteFloat(random);
      frame.mMass[i] = AnyFiniteFloat(random);
    }
    frame.mY[7] = -0.0f;
    frame.mMass[8] = std::numeric_limits<float>::denorm_min();
    frame.mVx[9] = 7.038531e-26f;
    frame.mCount = 137;

    Mouse& mouse = *path.mFirstFrameMouse;
    mouse.pos = Coord2d<float>(12.0f, -7.0f);
    mouse.pos_prev = Coord2d<float>(11.0f, -7.0f);
    mouse.pos_press = Coord2d<float>(3.0f, 4.0f);
    mouse.pos_release = Coord2d<float>(-100.0f, 2000.0f);
    mouse.moved = true;
    mouse.button_pressed = 3;

    path.mStringSeed = 0xFFFFFF85u;
    path.mViewportScale = 1.0f / 3.0f;

    // Large values stay within the reader's bound of 2^30 from the origin.
    const float xs[] = {0.1f + 0.2f, 1.0f / 3.0f, 123456.789f, 2.0f / 7.0f, 1e-7f, 9.8765434e8f, -17.25f};
    for (int i = 0; i < 7; ++i) {
      EditorPoint p;
      p.x = xs[i];
      p.y = static_cast<float>(i) * 0.7f - 1.1f;
      p.pressure = static_cast<float>(i) / 9.0f;
      p.is_snap = i % 3 == 0;
      p.is_helper = i == 4;
      p.mbut = i % 4;
      p.type = i == 2 ? 0 : 1;
      path.mPoints.push_back(p);
    }

    // Slider values: mapped from the controls' input steps, they need more
    // than six digits.
    // Step 37 of a 1 .. 100 control over 0.1 .. 0.97.
    FlameBrushRig::Set(rig.Float(ChainIds::SLOW_1), 0.1f + 0.87f * (36.0f / 99.0f));
    FlameBrushRig::Set(rig.Float(ChainIds::MASS_2), 1.0f + 1.0f / 3.0f);
    FlameBrushRig::Set(rig.Float(Ids::OPACITY), 0.123456789f);
    FlameBrushRig::Set(rig.Int(ChainIds::PART_NUM), 137);
    FlameBrushRig::Set(rig.Bool(Ids::DO_FILL), false);
    FlameBrushRig::Set(rig.Enum(Ids::BLENDING_MODE), 2);
    Gradient gradient(QColor(0, 0, 0, 0));
    gradient.SetColor(1, QColor(1, 2, 3));
    gradient.SetColor(5, QColor(250, 128, 7, 200));
    gradient.SetEnabled(2, false);
    gradient.SetEnabled(8, false);
    gradient.mUseTiming = false;
    gradient.mTime = 2.7182817f;
    path.mPaintParams.Set(rig.flame->mParameters, rig.flame->mStrings.mParameters, gradient,
                          QColor(12, 34, 56, 199), useGradient);

    box.mScaleX = 1.3f;
    box.mScaleY = 0.7f;
    box.mScale = box.mScaleX * box.mScaleY;
  }

  FlameBrushRig rig;
  EditorPath path{&rig.viewport};
  BoundingBoxEditor box{&rig.mouse, &rig.viewport};
};

template <typename Set>
void ExpectSameValues(Set const& loaded, Set const& saved)
{
  ASSERT_EQ(loaded.mMap.size(), saved.mMap.size());
  for (auto const& [id, p] : saved.mMap) {
    SCOPED_TRACE(p->mName);
    auto found = loaded.mMap.find(id);
    ASSERT_NE(found, loaded.mMap.end());
    EXPECT_EQ(ExactValue(found->second), ExactValue(p));
  }
}

// Everything a re-render reads, compared bit for bit.
inline void ExpectSameStroke(EditorPath const& loaded, EditorPath const& saved)
{
  ASSERT_EQ(loaded.mPoints.size(), saved.mPoints.size());
  for (std::size_t i = 0; i < saved.mPoints.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    EditorPoint const& a = loaded.mPoints[i];
    EditorPoint const& b = saved.mPoints[i];
    EXPECT_EQ(Bits(a.x), Bits(b.x));
    EXPECT_EQ(Bits(a.y), Bits(b.y));
    EXPECT_EQ(Bits(a.pressure), Bits(b.pressure));
    EXPECT_EQ(a.is_snap, b.is_snap);
    EXPECT_EQ(a.is_helper, b.is_helper);
    EXPECT_EQ(a.mbut, b.mbut);
    EXPECT_EQ(a.type, b.type);
  }
  StringVec const& fa = *loaded.mFirstFrameStrings;
  StringVec const& fb = *saved.mFirstFrameStrings;
  EXPECT_EQ(std::memcmp(fa.mX, fb.mX, sizeof fa.mX), 0);
  EXPECT_EQ(std::memcmp(fa.mY, fb.mY, sizeof fa.mY), 0);
  EXPECT_EQ(std::memcmp(fa.mVx, fb.mVx, sizeof fa.mVx), 0);
  EXPECT_EQ(std::memcmp(fa.mVy, fb.mVy, sizeof fa.mVy), 0);
  EXPECT_EQ(std::memcmp(fa.mMass, fb.mMass, sizeof fa.mMass), 0);
  EXPECT_EQ(fa.mCount, fb.mCount);

  Mouse const& ma = *loaded.mFirstFrameMouse;
  Mouse const& mb = *saved.mFirstFrameMouse;
  EXPECT_EQ(ma.pos, mb.pos);
  EXPECT_EQ(ma.pos_prev, mb.pos_prev);
  EXPECT_EQ(ma.pos_press, mb.pos_press);
  EXPECT_EQ(ma.pos_release, mb.pos_release);
  EXPECT_EQ(ma.moved, mb.moved);
  EXPECT_EQ(ma.button_pressed, mb.button_pressed);

  EXPECT_EQ(loaded.mStringSeed, saved.mStringSeed);
  EXPECT_EQ(Bits(loaded.mViewportScale), Bits(saved.mViewportScale));

  EditorPathPaintParams const& pa = loaded.mPaintParams;
  EditorPathPaintParams const& pb = saved.mPaintParams;
  EXPECT_TRUE(pa.mValid);
  EXPECT_EQ(pa.mUseGradient, pb.mUseGradient);
  ExpectSameValues(pa.mBrushFlameParameters, pb.mBrushFlameParameters);
  ExpectSameValues(pa.mStringsParameters, pb.mStringsParameters);
  // The colour source the stroke paints with; the other one is not kept.
  if (pb.mUseGradient) {
    for (int i = 0; i < Gradient::kStopsCount; ++i) {
      EXPECT_EQ(pa.mGradient.mStopColors[i].rgba(), pb.mGradient.mStopColors[i].rgba()) << "stop " << i;
      EXPECT_EQ(pa.mGradient.mStopEnabled[i], pb.mGradient.mStopEnabled[i]) << "stop " << i;
    }
    EXPECT_EQ(pa.mGradient.mUseTiming, pb.mGradient.mUseTiming);
    EXPECT_EQ(Bits(pa.mGradient.mTime), Bits(pb.mGradient.mTime));
  } else {
    EXPECT_EQ(pa.mBasicColor.rgba(), pb.mBasicColor.rgba());
  }
}

}  // namespace stroke_test
