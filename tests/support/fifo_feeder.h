#pragma once

#include <atomic>
#include <thread>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe that hands its bytes to each reader that opens it, for as
// long as the feeder lives. A reader that should never open it is never
// waited for: on destruction the pipe is opened here without blocking,
// which lets the writer go.
class FifoFeeder
{
public:
  FifoFeeder(QString const& path, QByteArray const& bytes) : mPath(QFile::encodeName(path))
  {
    mMade = ::mkfifo(mPath.constData(), 0600) == 0;
    if (mMade)
      mWriter = std::thread([this, bytes] {
        // A reader that goes before the bytes are through is no fault of
        // the writer's: the write fails instead of ending the process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        for (;;) {
          const int fd = ::open(mPath.constData(), O_WRONLY | O_CLOEXEC);
          if (fd < 0)
            return;
          if (mStop) {
            ::close(fd);
            return;
          }
          const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
          static_cast<void>(written);
          ::close(fd);
        }
      });
  }
  ~FifoFeeder()
  {
    if (!mMade)
      return;
    mStop = true;
    const int fd = ::open(mPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    mWriter.join();
    if (fd >= 0)
      ::close(fd);
    ::unlink(mPath.constData());
  }
  FifoFeeder(FifoFeeder const&) = delete;
  FifoFeeder& operator=(FifoFeeder const&) = delete;

  bool IsMade() const { return mMade; }

private:
  QByteArray mPath;
  bool mMade = false;
  std::atomic<bool> mStop{false};
  std::thread mWriter;
};
