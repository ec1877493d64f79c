#pragma once

// The start the tools that make bundled resources share: an offscreen GUI
// application, a fixed command line of flags with values, the output folder
// and the error report.

#include <exception>
#include <functional>
#include <iostream>
#include <stdexcept>

#include <QDir>
#include <QGuiApplication>
#include <QStringList>

// The command line must be the program followed by each of `flags` with its
// value, in that order; one of them is "--out", the folder to write into
// (created when missing). Calls make with the values in the order of the
// flags. Returns the exit code: 0, 1 after an error (printed with the tool's
// name), 2 with `usage` printed for another command line.
inline int RunResourceTool(int argc, char** argv, const char* tool, const char* usage, const QStringList& flags,
                           const std::function<void(const QStringList& values, const QDir& out)>& make)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  bool usable = args.size() == 1 + 2 * flags.size();
  QStringList values;
  for (int i = 0; usable && i < flags.size(); ++i) {
    usable = args[1 + 2 * i] == flags[i];
    values << args[2 + 2 * i];
  }
  const int outIndex = flags.indexOf(QStringLiteral("--out"));
  if (!usable || outIndex < 0) {
    std::cerr << "usage: " << tool << " " << usage << "\n";
    return 2;
  }
  try {
    QDir out(values[outIndex]);
    if (!out.mkpath(QStringLiteral(".")))
      throw std::runtime_error("Cannot create '" + values[outIndex].toStdString() + "'");
    make(values, out);
    return 0;
  } catch (std::exception const& e) {
    std::cerr << tool << ": " << e.what() << "\n";
    return 1;
  }
}
