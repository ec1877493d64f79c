#pragma once

#include <vector>

#include "actions.h"
#include "bounding_box.h"
#include "color_a.h"
#include "image.h"
#include "rle_codec.h"

class LayerManager;

// The undo step of a change of a bitmap layer's pixels: a brush stroke, a
// fill, a clear or a direct edit. It keeps no copy of the layer: only the
// difference between the layer before the change (the painting core's
// snapshot, shared by all strokes) and after it, over the box the change
// touched: per channel the absolute difference and a sign bit, the
// differences raw or run-length coded, whichever is smaller.
class ActionBrushStrokeBitmap : public Action
{
public:
  struct Kind
  {
    enum Enum
    {
      STROKE = 0,  // a brush stroke or a direct edit
      CLEAR = 1,   // the layer was cleared
      FILL = 2     // the fill tool, with the colours it filled with
    };
  };

  // pSnapshot: the layer's pixels before the change, width x height of the
  // layer; not owned. It is read when the difference is stored and
  // overwritten after every undo and redo. The layer is looked up by id in
  // pLayers whenever the step needs it.
  ActionBrushStrokeBitmap(int layerId, LayerManager* pLayers, ColorAucPremul* pSnapshot, int kind = Kind::STROKE,
                          std::vector<ColorAuc> const& colors = {});

  void Undo() override { Apply(false); }
  void Redo() override { Apply(true); }
  void PrintName() override {}
  int GetType() const override { return ActionType::ACTION_BRUSH_STROKE_BITMAP; }
  int WorksOnLayerWithId() const override { return -1; }
  // A step whose box stayed empty is not worth recording.
  bool IsValid() override { return !mBBox.IsEmpty(); }
  // A newer step is folded in (that is, dropped) only when it changed no
  // pixel at all and is the same kind of change: two clears, two fills with
  // the same colours, or two strokes with the same stored difference. A step
  // that changed pixels is always kept, whatever layer or box it has.
  bool IsMergableWith(Action* pOther) override;
  void MergeWith(Action* /*pOther*/) override {}

  // Unites a touched box into the step's box; an empty box is ignored.
  void ExtendBoundingBox(BoundingBox<int> const& bbox);

  // Stores the difference of the layer (looked up by id) against the
  // snapshot. Called once, after the last ExtendBoundingBox and before the
  // step is recorded. Throws std::runtime_error when the layer is not in the
  // stack, and what StoreDifference throws.
  void Finish();

  // Undo (redo false) or redo on the layer: the difference is applied, the
  // snapshot takes the layer's new state and the layer becomes current.
  // Throws std::runtime_error, with nothing changed, when the layer is not in
  // the stack or the stored difference does not fit the box.
  void Apply(bool redo);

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
  // Whether the stored difference is zero for every channel of every pixel.
  bool ChangedNothing() const { return mChangedNothing; }

  int mLayerId;
  LayerManager* mpLayers;
  ColorAucPremul* mpSnapshot;
  BoundingBox<int> mBBox;
  std::vector<unsigned char> mDiff;    // raw absolute differences, 4 per pixel of the box
  std::vector<unsigned char> mSigns;   // sign bits, 4 per pixel
  std::vector<unsigned char> mRleData; // run-length form of the differences
  bool mRaw = false;
  RlePixel mRepeatPixel{{0, 0, 0, 0}};
  std::vector<ColorAuc> mColors;       // a fill's colours; empty otherwise
  int mKind;
  bool mChangedNothing = true;

private:
  Image* FindLayerImage() const;
};
