// Makes the user manual the program installs into the "Documents" folder of
// the data folder: the Markdown text doc/manual.md laid out on A4 pages as a
// PDF under the manual's file name.
//
//   brenvik_manual_maker --in doc/manual.md --out src/brenvik/resources/Documents

#include <exception>
#include <iostream>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include "application_constants.h"

namespace {

QString ReadText(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw std::runtime_error("Cannot read '" + path.toStdString() + "'");
  return QString::fromUtf8(file.readAll());
}

void MakeManual(const QString& textPath, const QDir& out)
{
  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  document.setMarkdown(ReadText(textPath));

  const QString path = out.filePath(GetManualFileName());
  QPdfWriter writer(path);
  writer.setTitle(GetProductTitle() + QStringLiteral(" manual"));
  writer.setCreator(GetProductTitle());
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
  document.print(&writer);
  if (!QFile::exists(path))
    throw std::runtime_error("Cannot write '" + path.toStdString() + "'");
  std::cout << path.toStdString() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5 || args[1] != "--in" || args[3] != "--out") {
    std::cerr << "usage: brenvik_manual_maker --in TEXT.md --out FOLDER\n";
    return 2;
  }
  try {
    QDir out(args[4]);
    if (!out.mkpath("."))
      throw std::runtime_error("Cannot create '" + args[4].toStdString() + "'");
    MakeManual(args[2], out);
    return 0;
  } catch (std::exception const& e) {
    std::cerr << "brenvik_manual_maker: " << e.what() << "\n";
    return 1;
  }
}
