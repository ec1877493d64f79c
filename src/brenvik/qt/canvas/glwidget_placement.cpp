// The canvas widget's side of placing a picture: the import slots, the Ok
// and Cancel controls under the picture, and drawing the picture with its
// handle box.
#include "glwidget.h"

#include <QPainter>
#include <QPushButton>

#include "bounding_box_editor.h"
#include "scalable_image.h"
#include "viewport.h"

void GLWidget::ConnectPlacement()
{
  PainterCore* pCore = mpCore.get();
  connect(pCore, &PainterCore::ScalableImageStarted, this, &GLWidget::ScalableImageStarted);
  connect(pCore, &PainterCore::ScalableImagePlaced, this, [this] {
    mpScalableImageControls->hide();
    emit ScalableImagePlaced();
  });
  connect(pCore, &PainterCore::ScalableImageCanceled, this, [this] {
    mpScalableImageControls->hide();
    emit ScalableImageCanceled();
  });
  connect(mpScalableImageButtonOk, &QPushButton::clicked, this, &GLWidget::ScalableImageButtonOk_clicked);
  connect(mpScalableImageButtonCancel, &QPushButton::clicked, this, &GLWidget::ScalableImageButtonCancel_clicked);
}

void GLWidget::ImportPicture(QString filename)
{
  mpCore->ImportPicture(filename);
}

void GLWidget::ImportPicture(QImage img, QString name)
{
  mpCore->ImportPicture(img, name);
}

void GLWidget::ImportPicture(QImage img)
{
  ImportPicture(img, QString());
}

void GLWidget::ScalableImageButtonOk_clicked()
{
  PlaceScalableImage();
}

void GLWidget::ScalableImageButtonCancel_clicked()
{
  CancelScalableImage();
}

void GLWidget::PaintPlacement(QPainter& painter)
{
  ScalableImage* pPicture = mpCore->GetScalableImage();
  if (!pPicture || !pPicture->GetBoxEditor()) {
    if (mpScalableImageControls->isVisible()) {
      mpScalableImageControls->hide();
      update();
    }
    return;
  }
  pPicture->Draw(painter);
  BoundingBoxEditor const* pBox = pPicture->GetBoxEditor();
  painter.setPen(QPen(Qt::white, 1.0));
  pBox->Paint(painter);

  // The controls sit centred under the picture.
  BoundingBox<float> const box = pPicture->GetBoundingBox();
  const Coord2d<float> bottom = pBox->ToScreen(Coord2d<float>((box.minX + box.maxX) * 0.5f, box.maxY));
  const QSize size = mpScalableImageControls->sizeHint();
  const QRect place(static_cast<int>(bottom.x) - size.width() / 2, static_cast<int>(bottom.y) + 10, size.width(),
                    size.height());
  if (place != mpScalableImageControls->geometry() || !mpScalableImageControls->isVisible()) {
    mpScalableImageControls->setGeometry(place);
    mpScalableImageControls->show();
    // Where the controls were, the next frame draws the canvas again.
    update();
  }
}
