/*
 * Runs a progress window that only its owner can end. Until close() sets mClosing, closeEvent
 * ignores close requests and done() swallows accept and reject, so the modal run started by Start
 * lasts until close(). Esc is only turned into the Canceled signal for the owner to act on, and
 * mRunning marks the span between Start and close.
 */
#include "dialog_processing.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QtGlobal>

#include <algorithm>
#include <limits>

#include "ui_dialog_processing.h"

#include "message_boxes.h"
#include "modal_dialog_hook.h"

DialogProcessing::DialogProcessing(QWidget* pParent)
  : QDialog(pParent), mpUi(new Ui_DialogProcessing), mClosing(false), mRunning(false)
{
  mpUi->setupUi(this);
  // No close button in the title bar: only the owner ends the window.
  setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint) | Qt::CustomizeWindowHint);
}

DialogProcessing::~DialogProcessing()
{
  delete mpUi;
}

void DialogProcessing::Start(const QString& text)
{
  // Cleared so a window reopened after close() again refuses to end by itself.
  mClosing = false;
  mRunning = true;
  mpUi->progressbar->setValue(0);
  mpUi->label->setText(text);
  // Sized to the text before centring, because the centring reads the final width and height.
  GrowToFitContents(*this);
  PlaceOverParent();
  ExecModal(*this);
}

void DialogProcessing::SetText(const QString& text)
{
  mpUi->label->setText(text);
}

void DialogProcessing::SetMaximum(int maximum)
{
  // QProgressBar::setMaximum would pull the minimum below 0 with it.
  mpUi->progressbar->setRange(0, std::max(0, maximum));
}

void DialogProcessing::Increment(int steps)
{
  // Summed in 64 bits so the addition cannot overflow: 2 147 483 000 plus 1 000 lies outside int
  // and leaves the bar as it is.
  const qint64 next = static_cast<qint64>(mpUi->progressbar->value()) + steps;
  if (next < std::numeric_limits<int>::min() || next > std::numeric_limits<int>::max())
    return;
  mpUi->progressbar->setValue(static_cast<int>(next));
}

void DialogProcessing::SetValue(int value)
{
  mpUi->progressbar->setValue(value);
}

void DialogProcessing::close()
{
  mClosing = true;
  mRunning = false;
  mpUi->label->setText(tr("Processing..."));
  QWidget::close();
}

void DialogProcessing::keyPressEvent(QKeyEvent* pEvent)
{
  // Swallow every key: no Esc-to-reject, no default button.
  pEvent->accept();
  if (pEvent->key() == Qt::Key_Escape)
    emit Canceled();
}

void DialogProcessing::closeEvent(QCloseEvent* pEvent)
{
  if (mClosing)
    QDialog::closeEvent(pEvent);
  else
    pEvent->ignore();
}

void DialogProcessing::done(int result)
{
  if (mClosing)
    QDialog::done(result);
}

void DialogProcessing::PlaceOverParent()
{
  QWidget* pOver = MessageBoxParent();
  if (!pOver && parentWidget())
    pOver = parentWidget();
  if (!pOver)
    return;
  const QRect area = pOver->window()->geometry();
  // The (n - 1) / 2 terms centre on middle pixels: a 1001-wide window over a 2001-wide one at x 0
  // lands at 1000 - 500 = 500.
  move(area.x() + (area.width() - 1) / 2 - (width() - 1) / 2, area.y() + (area.height() - 1) / 2 - (height() - 1) / 2);
}
