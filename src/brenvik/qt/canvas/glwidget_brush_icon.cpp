// Brush-icon mode on the canvas widget: the overlay over the 256 x 256 icon
// canvas (preview, label, background buttons, name field with Save and
// Cancel) and the two buttons' bodies.
#include "glwidget.h"

#include <algorithm>

#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "canvas.h"
#include "image_qimage.h"
#include "message_boxes.h"
#include "qt_helpers.h"
#include "viewport.h"

namespace
{
// Straight alpha, for comparing with opaque white.
QColor Straight(ColorAucPremul c)
{
  if (c.A == 0)
    return QColor(0, 0, 0, 0);
  auto channel = [&c](int v) { return std::min(255, v * 255 / c.A); };
  return QColor(channel(c.R), channel(c.G), channel(c.B), c.A);
}

struct IconLabel
{
  QPixmap pixmap;
  bool whiteBackground = false;
};
} // namespace

void GLWidget::ConnectBrushIcon()
{
  connect(mpCore.get(), &PainterCore::DrawingBrushIconModeChanged, this, [this](bool icon) {
    mpNewBrushControls->setVisible(icon);
    emit DrawingBrushIconModeChanged(icon);
  });
  connect(mpNewBrushButtonSave, &QPushButton::clicked, this, &GLWidget::NewBrushButtonSave_clicked);
  connect(mpNewBrushButtonCancel, &QPushButton::clicked, this, &GLWidget::NewBrushButtonCancel_clicked);
}

void GLWidget::NewBrushButtonSave_clicked()
{
  const QString name = mNewBrushNameEdit->text();
  if (name.isEmpty()) {
    ShowWarningMessage(tr("Please fill out the brush name."));
    return;
  }
  emit SaveNewBrush(name);
  AddMainLoopEvent([this] { mpCore->GetViewport()->FitToWindow(); }, true);
}

void GLWidget::NewBrushButtonCancel_clicked()
{
  Image* pImage = mpCore->mpCanvasBrushIcon->GetImage();
  mpCore->FillBrushIcon(pImage->mFillColor);
  SetIsDrawingBrushIcon(false);
  mpCore->GetViewport()->FitToWindow();
}

void GLWidget::DrawBrushIcon(QPainter* pPainter)
{
  PainterCore& core = *mpCore;
  Image* pImage = core.mpCanvasBrushIcon->GetImage();
  const Coord2d<float> offset = core.GetViewport()->GetOffset();
  const int width = pImage->GetWidth();
  const int height = pImage->GetHeight();
  const int size = core.mBrushIconPreviewSize;
  const QColor background = Straight(pImage->mFillColor);
  const bool whiteBackground = background == QColor(255, 255, 255, 255);

  const int px = static_cast<int>(static_cast<float>(width / 2) + offset.x - static_cast<float>(size / 2));
  const int py = static_cast<int>(offset.y - static_cast<float>(size) - 10.0f);
  pPainter->setPen(whiteBackground ? Qt::black : Qt::white);
  pPainter->setBrush(Qt::NoBrush);
  pPainter->drawRect(QRect(QPoint(px - 1, py - 1), QPoint(px + size, py + size)));

  if (core.mBrushIconPreviewDirty) {
    core.mBrushIconPreviewDirty = false;
    mBrushIconPreview = QPixmap::fromImage(ImageToNewQImage(pImage, BoundingBox<int>()))
                          .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  pPainter->drawPixmap(px, py, mBrushIconPreview);

  // Made once per background, shared by every canvas.
  static IconLabel sLabel;
  if (sLabel.pixmap.isNull() || sLabel.whiteBackground != whiteBackground) {
    sLabel.pixmap = MakeTextPixmap(width, 20, Qt::AlignCenter, tr("Draw brush icon here:"),
                                   whiteBackground ? Qt::black : Qt::white);
    sLabel.whiteBackground = whiteBackground;
  }
  pPainter->drawPixmap(static_cast<int>(offset.x), static_cast<int>(offset.y), sLabel.pixmap);

  const PainterCore::BrushIconButtons buttons = core.UpdateBrushIconBackground();
  const int y = static_cast<int>(offset.y - 30.0f);
  const QRect none(QPoint(0, 0), QPoint(-2, -2));
  const int blackX = static_cast<int>(offset.x);
  const int whiteX = static_cast<int>(buttons.black ? offset.x + 30.0f : offset.x);
  core.mBrushIconBlackButton = buttons.black ? QRect(QPoint(blackX, y), QPoint(blackX + 19, y + 19)) : none;
  core.mBrushIconWhiteButton = buttons.white ? QRect(QPoint(whiteX, y), QPoint(whiteX + 19, y + 19)) : none;
  pPainter->setPen(Qt::NoPen);
  if (buttons.black) {
    pPainter->setBrush(Qt::black);
    pPainter->drawRoundedRect(core.mBrushIconBlackButton, 2, 2);
  }
  if (buttons.white) {
    pPainter->setBrush(Qt::white);
    pPainter->drawRoundedRect(core.mBrushIconWhiteButton, 2, 2);
  }
  pPainter->setBrush(Qt::NoBrush);

  const int controlsY = static_cast<int>(static_cast<float>(height) + offset.y + 10.0f);
  // As wide as the icon, or wider when the font needs it.
  const int controlsWidth = std::max(width, mpNewBrushControls->minimumSizeHint().width());
  mpNewBrushControls->setGeometry(static_cast<int>(offset.x), controlsY, controlsWidth, 30);
  mpNewBrushControls->show();
  // Through a pixmap (window background and children): the name field draws
  // its text cursor by inverting what lies under it, which the canvas's GL
  // painter cannot do and warns of at every blink.
  pPainter->drawPixmap(mpNewBrushControls->pos(), mpNewBrushControls->grab());
}
