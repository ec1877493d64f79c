#pragma once

#include <csignal>

#include <sys/resource.h>

// While alive, no file of this process may grow beyond the limit: a write
// that would fails, as on a full disk (this works for root too; the signal
// that would end the process is ignored).
class FileSizeLimit
{
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &mPrevious);
    rlimit limit = mPrevious;
    limit.rlim_cur = bytes;
    mSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &mPrevious);
    std::signal(SIGXFSZ, mPreviousHandler);
  }
  FileSizeLimit(FileSizeLimit const&) = delete;
  FileSizeLimit& operator=(FileSizeLimit const&) = delete;

  bool IsSet() const { return mSet; }

private:
  rlimit mPrevious{};
  void (*mPreviousHandler)(int) = nullptr;
  bool mSet = false;
};
