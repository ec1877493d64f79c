#pragma once

#include <exception>
#include <functional>

#include <QString>

// The painting core never opens a window. What it has to tell the user goes
// through this hook, which the application connects to its message boxes
// (ConnectUserReportToMessageBoxes) and tests replace to capture the texts.
namespace UserReport {

enum class Kind
{
  Error,
  Warning,
  Info
};

using Handler = std::function<void(Kind kind, const QString& text)>;

// Installs the handler (an empty one restores the default, which writes to
// the standard error stream) and returns the one it replaces.
Handler SetHandler(Handler handler);

void Show(Kind kind, const QString& text);
inline void Error(const QString& text) { Show(Kind::Error, text); }
inline void Warning(const QString& text) { Show(Kind::Warning, text); }
inline void Info(const QString& text) { Show(Kind::Info, text); }
// "<text>\n\nError: <ExceptionText(e)>" as an error.
void Exception(const std::exception& e, const QString& text);

} // namespace UserReport

// "Not enough memory" for an allocation failure, otherwise what() as UTF-8.
QString ExceptionText(const std::exception& e);
