#pragma once

#include <memory>

#include <QImage>

#include "actions.h"
#include "canvas.h"
#include "layer_manager.h"
#include "layers_model.h"
#include "mouse.h"
#include "stub_painter.h"
#include "viewport.h"

// A painter interface over a real painting core without a window: canvas,
// layer stack (position 0 the top), undo history, layers model and the two
// save images; built with the default two layers of a new artwork. SetupNewArtwork does what the canvas widget does for a new
// artwork: history cleared and recording off, canvas sized (72 dpi, no safe
// boundary), stack cleared unless kept, the callback inside a reset of the
// model, an opaque black and a transparent layer when the stack is then
// empty, the save images made anew, recording on again.
class CorePainter : public StubPainter
{
public:
  CorePainter(int width, int height)
  {
    canvas = std::make_unique<Canvas>(width, height);
    manager = std::make_unique<LayerManager>(canvas.get(), &mouse, &viewport);
    manager->mTopFirst = true;
    model = std::make_unique<LayersModel>(manager.get(), &history);
    mpCanvas = canvas.get();
    mpLayerManager = manager.get();
    mpActions = &history;
    mpLayersModel = model.get();
    mpMouse = &mouse;
    mpMouseGui = &mouse;
    mpViewport = &viewport;
    SetupNewArtwork(width, height, {}, false);
  }

  void SetupNewArtwork(int width, int height, boost::function<void()> funAfter, bool keepLayers) override
  {
    history.Clear();
    RecordingLock recordingOff(&history);
    canvas->Init(width, height);
    if (!keepLayers)
      manager->Clear();
    model->beginResetModel();
    if (funAfter)
      funAfter();
    if (manager->GetLayersCount() == 0) {
      manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 255));
      manager->SetCurrentLayer(0);
      manager->AddNewBitmapLayer(ColorAuc(0, 0, 0, 0));
      manager->MoveLayer(1, 0);
      manager->SetCurrentLayer(0);
    }
    model->endResetModel();
    model->SetupAllLayerParameters();
    manager->RenderCurrentLayer();
    MakeSaveImages();
    mIsSaved = true;
  }

  // The export images at the canvas's size, without and with its safe
  // boundary (one picture when there is none).
  void MakeSaveImages()
  {
    const int m = canvas->mSafeBoundary;
    saveImage = QImage(canvas->GetWidth() - 2 * m, canvas->GetHeight() - 2 * m, QImage::Format_ARGB32);
    saveImageWithBoundary = m > 0 ? QImage(canvas->GetWidth(), canvas->GetHeight(), QImage::Format_ARGB32) : QImage();
    mpQImageSave = &saveImage;
    mpQImageSaveWithSafeBoundary = m > 0 ? &saveImageWithBoundary : nullptr;
  }

  Mouse mouse;
  Viewport viewport;
  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<LayerManager> manager;
  // Its steps go before the stack they refer to.
  Actions history;
  std::unique_ptr<LayersModel> model;
  QImage saveImage;
  QImage saveImageWithBoundary;
};
