#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// While alive, the toolkit's warnings (the program's log lines) are kept
// here instead of printed.
class LogRecorder
{
public:
  LogRecorder() : mPrevious(qInstallMessageHandler(&LogRecorder::Record)) { Lines().clear(); }
  ~LogRecorder() { qInstallMessageHandler(mPrevious); }
  LogRecorder(LogRecorder const&) = delete;
  LogRecorder& operator=(LogRecorder const&) = delete;

  // The warnings so far, each a line of the log.
  QStringList Warnings() const { return Lines(); }
  // Those that name the text.
  QStringList WarningsNaming(QString const& text) const { return Lines().filter(text); }

private:
  static QStringList& Lines()
  {
    static QStringList lines;
    return lines;
  }
  static void Record(QtMsgType type, QMessageLogContext const&, QString const& text)
  {
    if (type == QtWarningMsg)
      Lines() << text;
  }

  QtMessageHandler mPrevious;
};
