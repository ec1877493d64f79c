/*
 * Colour comparison helpers for the gradient tests: a per-channel tolerance check that wants exact
 * alpha, and an integer average of two colours.
 */
#pragma once

#include <cstdlib>

#include <QColor>

#include <gtest/gtest.h>

// Toolkit gradients quantise their colour table, so painted colours are
// compared with a small tolerance per channel.
inline void ExpectNearColor(const QColor& actual, const QColor& expected, int tolerance)
{
  EXPECT_LE(std::abs(actual.red() - expected.red()), tolerance) << actual.name().toStdString() << " vs "
                                                                << expected.name().toStdString();
  EXPECT_LE(std::abs(actual.green() - expected.green()), tolerance) << actual.name().toStdString() << " vs "
                                                                    << expected.name().toStdString();
  EXPECT_LE(std::abs(actual.blue() - expected.blue()), tolerance) << actual.name().toStdString() << " vs "
                                                                  << expected.name().toStdString();
  // Only red, green and blue get the tolerance; alpha must match exactly.
  EXPECT_EQ(actual.alpha(), expected.alpha());
}

// Averages each channel rounding down, e.g. 213 and 222 give 217; the QColor constructor leaves
// alpha at 255.
inline QColor Mix(const QColor& a, const QColor& b)
{
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}
