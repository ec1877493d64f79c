/*
 * Numbers threads by first use and writes whole log lines, both under one recursive mutex, which
 * WriteLine needs because it calls ThreadNumber while holding it.
 */
#include "dbg.h"

#include <iomanip>
#include <sstream>

#include <QMutexLocker>
#include <QThread>

Dbg& Dbg::GetInstance()
{
  static Dbg instance;
  return instance;
}

int Dbg::ThreadNumber()
{
  QMutexLocker lock(&mLogMutex);
  void* id = QThread::currentThreadId();
  auto found = mThreadNumbers.find(id);
  if (found != mThreadNumbers.end())
    return found->second;
  // The map's size before insertion gives the next number: the first thread to ask gets 0, the
  // third gets 2.
  const int number = static_cast<int>(mThreadNumbers.size());
  mThreadNumbers.emplace(id, number);
  return number;
}

void Dbg::WriteLine(std::ostream& out, char const* file, int line, std::string const& text)
{
  QMutexLocker lock(&mLogMutex);
  // Composed aside so the caller's stream keeps its own formatting state.
  std::ostringstream s;
  s << "thr#" << ThreadNumber() << " " << std::left << std::setw(40) << file << ":"
    << std::right << std::setw(5) << line << "> " << text << '\n';
  out << s.str() << std::flush;
}
