#pragma once

class Image;

// One linear mapping between a value of an effect dialog's slider or spin
// box (the input range) and a filter value (the output range).
struct EffectRange
{
  float mInputMin;
  float mInputMax;
  float mOutputMin;
  float mOutputMax;
  bool mClamp;

  // (u - inMin) / (inMax - inMin) x (outMax - outMin) + outMin, limited to
  // the output interval.
  float ToFilter(int u) const;
  // The inverse, limited to the input interval and truncated toward zero.
  int ToInterface(float v) const;
};

// The blur and glow filters of the Filters menu. Both work in place on the
// four bytes of every pixel alike, so premultiplied pixels stay valid (no
// colour above its alpha). They keep work memory between calls, sized for
// the last image, so a live preview allocates nothing per change; the memory
// is released by a call with no image. GUI thread only, one call at a time.
class ImageEffects
{
public:
  static constexpr int kMaxRadius = 50;

  static ImageEffects& GetInstance();

  // Box blur with radius min(radius, 50), rows first, then columns; the
  // image is extended by repeating its edge pixels and every byte becomes
  // the truncated mean of its window. The cost per pixel does not depend on
  // the radius. A radius of 0 or less changes nothing and allocates nothing.
  // Null: releases the work memory. Throws std::bad_alloc, with the image
  // untouched, when the work memory cannot be allocated.
  static void FastBlur(Image* image, int radius);

  // Adds a twice-blurred copy of the image, scaled by the strength, to the
  // image with saturation at 255. A strength below 0 or not a number counts
  // as 0. Null: releases the copy and the blur's work memory.
  static void Glow(Image* image, float strength, int radius);

  int RadiusFromInterface(int u) const;
  float StrengthFromInterface(int u) const;
  int InterfaceFromRadius(int radius) const { return mRadiusRange.ToInterface(static_cast<float>(radius)); }
  int InterfaceFromStrength(float strength) const { return mStrengthRange.ToInterface(strength); }

  EffectRange mStrengthRange{0.0f, 100.0f, 0.0f, 1.5f, true};
  EffectRange mRadiusRange{0.0f, 100.0f, 0.0f, static_cast<float>(kMaxRadius), true};

private:
  ImageEffects() = default;
};
