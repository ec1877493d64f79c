// The toolkit's mutex is not instrumented (the library is not built with the
// thread sanitizer), so the sanitizer would take every access our locks order
// for a race. In a thread-sanitizer build this executable interposes the
// mutex's out-of-line operations: each calls the library's own and tells the
// sanitizer about the acquire or release. Nothing here in any other build.
#if defined(__SANITIZE_THREAD__)

#include <dlfcn.h>

#include <sanitizer/tsan_interface.h>

#include <QMutex>

namespace
{
template <typename Fn>
Fn Real(char const* symbol)
{
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}
} // namespace

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
  static auto real = Real<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
  real(this);
  __tsan_acquire(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
  static auto real = Real<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
  const bool locked = real(this, timeout);
  if (locked)
    __tsan_acquire(this);
  return locked;
}

void QMutex::unlock() noexcept
{
  static auto real = Real<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
  __tsan_release(this);
  real(this);
}

#endif
