#pragma once

#include <memory>

#include <QImage>
#include <QString>

#include "bounding_box.h"
#include "bounding_box_editable_object.h"

class BoundingBoxEditor;
class Layer;
class PainterQtInterface;
class QPainter;

// A picture floating over the canvas while the user places it: imported from
// a file, handed over as an image, or the image of a layer being moved. The
// user moves, scales and mirrors it through its box editor; Ok resamples it
// into a layer as an undo step, Cancel gives a moved layer back. The box is
// inclusive: the picture covers (maxX - minX + 1) x (maxY - minY + 1) canvas
// pixels. It never rotates.
class ScalableImage : public BoundingBoxEditableObject
{
public:
  explicit ScalableImage(PainterQtInterface* pPainter);
  ~ScalableImage() override;

  ScalableImage(ScalableImage const&) = delete;
  ScalableImage& operator=(ScalableImage const&) = delete;

  // Hides the layer while it is placed and takes a copy of its image.
  void SetImageFromLayer(Layer* pLayer);
  // The picture read from the path (ReadPictureFile), named by it; its size
  // is checked from the header before it is decoded. Throws what the reader
  // throws, its reason included.
  void SetImageFromFile(QString const& path);
  void SetImageFromQImage(QImage const& image, QString const& name);
  // Takes a copy, fits it into the canvas (never enlarged), centres it and
  // makes a new box editor. Throws std::runtime_error "Invalid image" for a
  // null image, PictureTooLarge for one no canvas could hold, std::bad_alloc
  // when the copy cannot be made.
  void SetImage(QImage const& image, QString const& name);

  // The picture scaled into its box, clipped to the canvas on the screen.
  void Draw(QPainter& painter);
  // Writes the picture into the moved layer, or into a new layer on top of
  // the stack, as one undo step of that layer.
  void Ok();
  // Gives a moved layer its rendering back.
  void Cancel();
  // The picture resampled to the box size; size (0, 0) for an inverted box.
  QImage GetScaledImage() const;

  BoundingBox<float> GetBoundingBox() override;
  BoundingBox<float> GetBoundingBoxRotated(float angle, Coord2d<int> pivot, bool centred) override;
  void Move(Coord2d<float> delta) override;
  void ScaleRotate(float divisor, float angle, Coord2d<float> pivot) override;
  void ScaleAxes(int axis, float divisor, float angle, Coord2d<float> pivot) override;

  BoundingBoxEditor* GetBoxEditor() const { return mBoxEditor.get(); }
  QImage const* GetImage() const { return mImage.get(); }
  QString const& GetName() const { return mName; }
  Layer* GetSourceLayer() const { return mSourceLayer; }

  PainterQtInterface* mpPainter;
  std::unique_ptr<QImage> mImage;
  BoundingBox<float> mBox;
  std::unique_ptr<BoundingBoxEditor> mBoxEditor;
  QString mName;
  // Not owned; looked up again by its id before use.
  Layer* mSourceLayer = nullptr;
  int mSourceLayerId = -1;

private:
  // The source layer while it is still in the stack, else null.
  Layer* FindSourceLayer() const;
  // Shows the moved layer again and recomposes the current layer.
  void GiveBackSourceLayer();
  void Mirror(bool horizontal, bool vertical);
};
