#pragma once

#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include "test_wait.h"

// This suite's executable run again as a helper process that does one job
// (ChildProcess.Run, skipped unless asked for through the environment), so
// tests can kill a process in the middle of its work or let it end in order.
namespace child_process
{
inline char const* const kModeVariable = "BRENVIK_DOCUMENTS_CHILD";
inline char const* const kPathVariable = "BRENVIK_DOCUMENTS_CHILD_PATH";
// What the helper says starts with this; the test framework's lines do not.
inline char const* const kPrefix = "child: ";

inline std::unique_ptr<QProcess> Start(QString const& mode, QString const& path)
{
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kModeVariable, mode);
  environment.insert(kPathVariable, path);
  process->setProcessEnvironment(environment);
  process->setProcessChannelMode(QProcess::SeparateChannels);
  process->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ChildProcess.Run"});
  return process;
}

// The next thing the helper says, or an empty text once it has ended or the
// time-out (the wait limit unless told; 0 takes only what has arrived) has
// passed.
inline QString ReadLine(QProcess& process, int timeoutMs = kWaitLimitMs)
{
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    while (process.canReadLine()) {
      const QString line = QString::fromUtf8(process.readLine()).trimmed();
      if (line.startsWith(QLatin1String(kPrefix)))
        return line.mid(static_cast<int>(qstrlen(kPrefix)));
    }
    if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
      return QString();
    process.waitForReadyRead(100);
  }
}

// Ends the helper as a crash would (SIGKILL).
inline void Kill(QProcess& process)
{
  process.kill();
  process.waitForFinished(kWaitLimitMs);
}
}  // namespace child_process
