/*
 * Routes messages for the user through one process-wide handler kept in a function-local static.
 * Show calls the handler when one is set, and otherwise writes "kind: text" to standard error.
 * Exception appends ExceptionText's wording of the exception to the caller's text.
 */
#include "user_report.h"

#include <iostream>
#include <new>
#include <utility>

namespace UserReport {
namespace {

Handler& Current()
{
  static Handler handler;
  return handler;
}

const char* KindWord(Kind kind)
{
  switch (kind) {
  case Kind::Error: return "error";
  case Kind::Warning: return "warning";
  case Kind::Info: return "info";
  }
  // Reached only for a value outside the three enumerators.
  return "?";
}

} // namespace

Handler SetHandler(Handler handler)
{
  // The old handler is moved out first, so the caller gets it back whole.
  Handler previous = std::move(Current());
  Current() = std::move(handler);
  return previous;
}

void Show(Kind kind, const QString& text)
{
  if (Current()) {
    Current()(kind, text);
    return;
  }
  std::cerr << KindWord(kind) << ": " << text.toStdString() << std::endl;
}

void Exception(const std::exception& e, const QString& text)
{
  Show(Kind::Error, QStringLiteral("%1\n\nError: %2").arg(text, ExceptionText(e)));
}

} // namespace UserReport

QString ExceptionText(const std::exception& e)
{
  if (dynamic_cast<const std::bad_alloc*>(&e))
    return QStringLiteral("Not enough memory");
  return QString::fromUtf8(e.what());
}
