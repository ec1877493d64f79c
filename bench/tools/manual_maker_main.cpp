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
#include "resource_tool.h"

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
  return RunResourceTool(argc, argv, "brenvik_manual_maker", "--in TEXT.md --out FOLDER",
                         {QStringLiteral("--in"), QStringLiteral("--out")},
                         [](const QStringList& values, const QDir& out) { MakeManual(values[0], out); });
}
