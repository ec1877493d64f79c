#pragma once

#include <vector>

#include "actions.h"
#include "bounding_box.h"
#include "color_a.h"
#include "image.h"
#include "rle_codec.h"

// The undo step of a change of a bitmap layer's pixels. It keeps no copy of
// the layer: only the difference between the layer before the change (the
// painting core's snapshot, shared by all strokes) and after it, over the box
// the change touched: per channel the absolute difference and a sign bit,
// the differences raw or run-length coded, whichever is smaller.
class ActionBrushStrokeBitmap : public Action
{
public:
  // pSnapshot: the layer's pixels before the change, width x height of the
  // layer; not owned. It is read when the difference is stored and
  // overwritten after every undo and redo.
  ActionBrushStrokeBitmap(int layerId, ColorAucPremul* pSnapshot);

  // Unites a touched box into the stroke's box; an empty box is ignored.
  void ExtendBoundingBox(BoundingBox<int> const& bbox);

  // Stores the difference of the layer image against the snapshot over the
  // box, in the smaller form (run-length when the sizes are equal). When an
  // allocation fails, old undo steps are freed and the whole storing runs
  // again; when nothing more can be freed the exception passes on.
  void StoreDifference(Image const* pLayerImage);

  // Undo (redo false) or redo the stored difference on the layer image, which
  // must hold the state that the direction expects; then reports the box to
  // the image and copies the whole image into the snapshot. A stored
  // difference that does not fit the box throws std::runtime_error with the
  // image unchanged.
  void ApplyDifference(Image* pLayerImage, bool redo);

  // The bytes the stored difference takes: signs plus the raw or run-length form.
  size_t GetStoredSize() const { return mSigns.size() + mDiff.size() + mRleData.size(); }

  int mLayerId;
  ColorAucPremul* mpSnapshot;
  BoundingBox<int> mBBox;
  std::vector<unsigned char> mDiff;    // raw absolute differences, 4 per pixel of the box
  std::vector<unsigned char> mSigns;   // sign bits, 4 per pixel
  std::vector<unsigned char> mRleData; // run-length form of the differences
  bool mRaw = false;
  RlePixel mRepeatPixel{{0, 0, 0, 0}};
};
