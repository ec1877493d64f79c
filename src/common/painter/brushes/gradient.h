#pragma once

#include <functional>
#include <vector>

#include <QColor>
#include <QString>

#include "callbacks.h"

class QImage;
class QPixmap;
class QSize;

// The nine-stop colour gradient the user edits in the colour panel. It is a
// value: copies carry everything, the listener lists included, and notify
// nobody; Assign keeps the target's listeners and tells them about every stop.
class Gradient
{
public:
  static constexpr int kStopsCount = 9;

  // A colour with alpha 0 gives the built-in rainbow with every stop enabled;
  // any other colour a ramp of its shades (see SetFromColor).
  explicit Gradient(const QColor& color);

  // Nine shades of the colour from lightness 0.1 to white; only the two ends
  // and the middle stay enabled. Nobody is notified.
  void SetFromColor(const QColor& color);

  // Both notify only on a real change. Indices outside 0 to 8 throw
  // std::out_of_range.
  void SetEnabled(int index, bool enabled);
  void SetColor(int index, const QColor& color);

  void Swap(int a, int b);
  void Flip();
  void Rotate();

  // Takes over name, stops, flags, target fade and the timing-origin flag; the
  // timing itself only when the source carries it. Notifies all 18 stop slots.
  void Assign(const Gradient& other);

  void AddColorChangedCallback(std::function<void(int, QColor)> callback, bool callNow);
  void AddEnabledChangedCallback(std::function<void(int, bool)> callback, bool callNow);

  // The text stored in gradient files: "V|150|G|..." with 42 "|"-terminated
  // fields.
  QString ToMetadata() const;

  // Reads gradient text. The whole text is checked before anything changes: on
  // failure the gradient is left as it was, false is returned and, when asked
  // for, the reason is put into *error. A time beyond +-2^24 is taken as that
  // bound (ToMetadata writes within it too).
  bool FromMetadata(const QString& text, QString* error = nullptr);

  // Gradient files are PNG previews carrying the text in their "Comment"
  // chunk. Loading changes nothing unless the file holds valid gradient text.
  // Writing adds the text to an existing PNG file; the file is replaced as a
  // whole, so a failed write leaves the old file intact.
  bool LoadFromFile(const QString& path, QString* error = nullptr);
  // LoadFromFile for the bytes of a whole file already read.
  bool LoadFromData(const QByteArray& data, QString* error = nullptr);
  bool WriteMetadataToFile(const QString& path, QString* error = nullptr) const;

  // Fills the whole image with the enabled stops laid out from left (stop 0) to
  // right. With a target fade set, every column takes the opaque colour of its
  // top pixel, faded along the width when applyTarget is set.
  void Paint(QImage& image, bool applyTarget) const;
  QPixmap MakePreview(const QSize& size) const;

  std::vector<QColor> mStopColors;
  std::vector<bool> mStopEnabled;
  bool mUseTiming = true;
  float mTime = 3.0f;
  QString mGradientName;
  bool mHasTiming = true;
  int mGradientTargetColor = 0;
  Callbacks<int, QColor> mColorChangedCallbacks;
  Callbacks<int, bool> mEnabledChangedCallbacks;
};
