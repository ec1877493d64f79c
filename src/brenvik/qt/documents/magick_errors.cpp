#include "magick_errors.h"

#include <stdexcept>

#include <QCoreApplication>

#include "magick_library.h"

namespace
{
// The library's own words for what went wrong, without the place in its
// sources it appends ("improper image header `' @ error/psd.c/...").
QString Reason(MagickCore::ExceptionInfo const* exception)
{
  QString text = QString::fromUtf8(exception->reason ? exception->reason : "");
  if (exception->description && *exception->description)
    text += QLatin1Char(' ') + QString::fromUtf8(exception->description);
  const int at = text.indexOf(QLatin1String(" @ "));
  if (at >= 0)
    text.truncate(at);
  text.remove(QLatin1String("`'"));
  text = text.trimmed();
  return text.isEmpty() ? QCoreApplication::translate("MagickLibrary", "unknown error") : text;
}

// Limits the system's policy sets (sizes, pixel memory), as opposed to
// damaged data.
bool IsResourceError(MagickCore::ExceptionType severity, QString const& reason)
{
  return severity == MagickCore::CacheError || reason.contains(QLatin1String("exceeds limit")) ||
         reason.contains(QLatin1String("resources exhausted"));
}
}  // namespace

void ThrowMagickError(QString const& what, MagickCore::ExceptionInfo const* exception)
{
  const QString reason = Reason(exception);
  QString text = what.arg(reason);
  if (IsResourceError(exception->severity, reason))
    text += QStringLiteral("\n\n") + DescribeMagickLimits(GetMagickPixelLimits());
  throw std::runtime_error(text.toStdString());
}
