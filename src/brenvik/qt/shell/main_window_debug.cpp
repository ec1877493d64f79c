/*
 * Posts the diagnostic dumps and flips the flame brush's polygon filling. PostIdleStep hands each
 * dump to the idle-step queue, which PainterCoreInitialized creates, so a dump asked for before
 * then is dropped.
 */
#include "main_window.h"

#include <QImage>

#include "brush_flame.h"
#include "canvas.h"
#include "glwidget.h"
#include "idle_loop_steps.h"
#include "image_one_frame.h"
#include "image_qimage.h"
#include "layer_bitmap.h"
#include "layer_manager.h"
#include "viewport.h"

// Dumps for tracking down rendering faults. Each writes into the working
// folder, in the format of its file name; a failed write is of no interest.

void MainWindow::PostIdleStep(std::function<void()> step)
{
  if (mpIdleSteps)
    mpIdleSteps->Post(std::move(step));
}

void MainWindow::DebugSaveCurrentLayer()
{
  PostIdleStep([this] {
    // Only a bitmap current layer is written. Any other layer type writes nothing.
    if (auto* pLayer = dynamic_cast<LayerBitmap*>(mpGLWidget->GetLayerManager()->GetCurrentLayer()))
      ImageToNewQImage(pLayer->GetImage(), BoundingBox<int>()).save(QStringLiteral("layer.png"));
  });
}

void MainWindow::DebugSaveCanvas()
{
  PostIdleStep([this] {
    ImageToNewQImage(mpGLWidget->GetCanvas()->GetImage(), BoundingBox<int>()).save(QStringLiteral("canvas.png"));
  });
}

void MainWindow::DebugSaveViewport()
{
  PostIdleStep([this] {
    // A null view image writes no file.
    if (Image* pView = mpGLWidget->GetViewport()->GetViewImage())
      ImageToNewQImage(pView, BoundingBox<int>()).save(QStringLiteral("viewport.png"));
  });
}

void MainWindow::DebugSaveImageOneFrame()
{
  PostIdleStep([this] {
    try {
      mpGLWidget->GetImageOneFrame()->DumpToFile(QStringLiteral("image_one_frame.dat"));
    } catch (const std::exception&) {
    }
  });
}

void MainWindow::SwitchFillPolygons()
{
  BrushFlame* pFlame = mpGLWidget->GetBrushFlame();
  // Without a flame brush or its parameter, nothing changes.
  ParameterBool* pPolygons = pFlame ? pFlame->mParameters.GetBool(BrushFlameParameterIds::DO_FILL_POLYGONS) : nullptr;
  if (!pPolygons)
    return;
  pPolygons->mValue = !pPolygons->mValue;
  // The flag is written directly, so ProcessOnChange runs by hand to let the parameter's listeners
  // see the flip.
  pPolygons->ProcessOnChange();
}
