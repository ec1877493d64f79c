/*
 * Reads a style sheet file as UTF-8 text and applies it to one widget, or to the whole application
 * when none is given; the application's sheet is a compiled-in resource.
 */
#include "style_sheet.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <QWidget>

QString GetApplicationStyleSheetPath() { return QStringLiteral(":/stylesheets/stylesheet_brenvik.qss"); }

void LoadStyleSheet(const QString& path, QWidget* pWidget)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return;
  QTextStream stream(&file);
  stream.setCodec("UTF-8");
  const QString text = stream.readAll();
  file.close();
  if (pWidget)
    pWidget->setStyleSheet(text);
  else
    qApp->setStyleSheet(text);
}
