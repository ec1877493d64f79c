/*
 * Builds the canvas inside a test window and wires its callbacks to public fields, so tests can
 * read what the canvas reported.
 */
#include "canvas_test_shell.h"

#include <QTest>

#include "glwidget.h"
#include "message_boxes.h"
#include "test_wait.h"

CanvasTestShell::CanvasTestShell(bool withGradient) : mGradient(QColor(0, 0, 0, 0))
{
  MessageBoxParent(this);
  mpCanvas = new GLWidget(this);
  setCentralWidget(mpCanvas);
  if (withGradient)
    mpCanvas->mFunPtr_GetGradient = [this] { return &mGradient; };
  mpCanvas->mFunPtr_SetGradient = [this](Gradient const& gradient) { mGradient.Assign(gradient); };
  mpCanvas->mFunPtr_SetBasicColor = [this](QColor const& color) { mBasicColor = color; };
  mpCanvas->mFunPtr_SelectCurrentLayer = [this] { ++mSelectCurrentLayerCalls; };
  mpCanvas->StartPeriodicUpdate();
}

CanvasTestShell::~CanvasTestShell() = default;

bool CanvasTestShell::Start()
{
  // Checked before showing and again after exposure, since the error can already be set after
  // construction or be set while the core is built on show.
  if (mpCanvas->GetStartupError() != GLWidget::StartupError::NONE)
    return false;
  show();
  if (!QTest::qWaitForWindowExposed(this, kWaitLimitMs))
    return false;
  if (mpCanvas->GetStartupError() != GLWidget::StartupError::NONE)
    return false;
  mpCanvas->mStartingUp = false;
  return true;
}
