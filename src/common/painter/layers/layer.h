#pragma once

#include <memory>

// Kinds of layer.
struct LayerType
{
  // 32 bits, so a request for a kind the program lacks is still a value.
  enum Enum : int
  {
    BITMAP = 0,
    EDITABLE = 1
  };
};

// Parameter ids of every layer; their qualified names are the parameters' names.
struct LayerParameterIds
{
  enum Enum : int
  {
    OPACITY = 0,
    VISIBLE = 1,
    BLENDING_MODE = 2
  };
};

// What a layer's PrepareResize builds; each kind of layer fills in its own.
class LayerResizeStep
{
public:
  virtual ~LayerResizeStep() = default;
};

// One entry of the document's layer stack. The kind is what GetType reports;
// the layer manager creates, orders and composes the layers.
//
// A layer in the stack is held by the layer manager through a shared handle;
// an undo step that can put a layer back keeps a handle of its own, so a layer
// lives while it is in the stack or some step can still bring it back.
class Layer : public std::enable_shared_from_this<Layer>
{
public:
  explicit Layer(LayerType::Enum type) : mType(type) {}
  virtual ~Layer() = default;

  Layer(Layer const&) = delete;
  Layer& operator=(Layer const&) = delete;

  // Fits the layer to a canvas of width x height inside a margin of
  // newMargin pixels on every side, from a canvas whose margin was oldMargin:
  // the old inner area is stretched onto the new one. Throws std::bad_alloc
  // when the pixels cannot be allocated, and then leaves the layer as it was.
  void Resize(int width, int height, bool scaleFields, int oldMargin, int newMargin);

  // Resize in two halves, so a whole stack can be resized all or nothing:
  // PrepareResize builds everything the resized layer needs without touching
  // the layer (and throws what Resize throws); SwapResize exchanges the
  // layer's state with the prepared one and never fails, so swapping the
  // same step again puts the layer back as it was.
  virtual std::unique_ptr<LayerResizeStep> PrepareResize(int width, int height, bool scaleFields, int oldMargin,
                                                         int newMargin) const = 0;
  virtual void SwapResize(LayerResizeStep& step) noexcept = 0;
  virtual LayerType::Enum GetType() { return mType; }
  virtual int GetId() const = 0;
  // A layer whose flag is clear is left out of the composition.
  virtual void SetDoRender(bool doRender) { mDoRender = doRender; }
  // Empties the pixels (and what else the layer holds).
  virtual void Clear() = 0;
  // Rebuilds the thumbnail from the image.
  virtual void UpdateThumbnail() = 0;
  // The area scale of an editable layer's stroke box (the product of its two
  // accumulated axis factors); 1 for a layer without a stroke. The flame brush
  // weighs its hits by it on editable layers.
  virtual float GetStrokeAreaScale() const { return 1.0f; }

  bool GetDoRender() const { return mDoRender; }

protected:
  LayerType::Enum mType;
  bool mDoRender = true;
};

inline void Layer::Resize(int width, int height, bool scaleFields, int oldMargin, int newMargin)
{
  const std::unique_ptr<LayerResizeStep> step = PrepareResize(width, height, scaleFields, oldMargin, newMargin);
  SwapResize(*step);
}
