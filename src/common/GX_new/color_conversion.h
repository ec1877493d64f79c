#pragma once

// Conversions between straight 8-bit RGB and three cylindrical models. HSV
// serves the whole-colour blend modes; HSL and HSY complete the set.
//
// Every step is single precision and evaluated exactly as written: the blend
// kernels depend on these functions giving the same bits on every machine.
//
// Hue is in degrees [0, 360) for HSV and HSL and a fraction of a turn [0, 1)
// for HSY; the other components are 0 to 1.

void Rgb2Hsv(int red, int green, int blue, float& hue, float& saturation, float& value);

// A hue of 360 or more (or -60 or less) writes nothing: the outputs keep what
// they held.
void Hsv2Rgb(unsigned char& red, unsigned char& green, unsigned char& blue, float hue, float saturation,
             float value);

void Rgb2Hsl(int red, int green, int blue, float& hue, float& saturation, float& lightness);
void Hsl2Rgb(unsigned char& red, unsigned char& green, unsigned char& blue, float hue, float saturation,
             float lightness);

// Luma weights of HSY.
constexpr float kHsyLumaRed = 0.298839f;
constexpr float kHsyLumaGreen = 0.586811f;
constexpr float kHsyLumaBlue = 0.11434999f;

void Rgb2Hsy(int red, int green, int blue, float& hue, float& chroma, float& luma);
// Truncates, so about half of all colours come back one lower in some channel.
void Hsy2Rgb(unsigned char& red, unsigned char& green, unsigned char& blue, float hue, float chroma,
             float luma);
