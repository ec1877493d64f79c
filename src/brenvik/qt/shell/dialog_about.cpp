#include "dialog_about.h"

#include <algorithm>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

#include "ui_dialog_about.h"

#include "app_resources.h"
#include "application_constants.h"
#include "application_paths.h"
#include "modal_dialog_hook.h"

DialogAbout::DialogAbout(QWidget* pParent) : QDialog(pParent), mpUi(new Ui_DialogAbout)
{
  InitAppResources();
  mpUi->setupUi(this);
  mpUi->labelVersion->setText(QStringLiteral("v. %1").arg(GetVersionString()));
  resize(414, 548);
  // A title bar with its close button: the box has no button of its own to
  // close it with the mouse.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

DialogAbout::~DialogAbout()
{
  delete mpUi;
}

int DialogAbout::exec()
{
  GrowToFitContents(*this);
  CentreOverParent();
  return ExecModal(*this);
}

void DialogAbout::CentreOverParent()
{
  QWidget* pOver = parentWidget() ? parentWidget()->window() : nullptr;
  QScreen* pScreen = pOver ? pOver->screen() : QGuiApplication::primaryScreen();
  const QRect over = pOver ? pOver->frameGeometry() : pScreen->availableGeometry();
  QRect box(QPoint(0, 0), size());
  box.moveCenter(over.center());
  // Kept on the screen: a window placed with its frame above the top edge
  // has its title bar and close button out of reach. move() places the
  // frame's corner.
  const QRect screen = pScreen->availableGeometry();
  box.moveLeft(std::max(screen.left(), std::min(box.left(), screen.right() - box.width() + 1)));
  box.moveTop(std::max(screen.top(), std::min(box.top(), screen.bottom() - box.height() + 1)));
  move(box.topLeft());
}

void DialogAbout::on_buttonWebsite_clicked()
{
  QDesktopServices::openUrl(QUrl(GetProductPageUrl(), QUrl::TolerantMode));
}
