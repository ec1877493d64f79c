/*
 * Answers fixed facts about the program from constants, the compiler's build date and preprocessor
 * platform checks.
 */
#include "application_constants.h"

#include <QLocale>

namespace {

constexpr int kVersionMajor = 3;
constexpr int kVersionMinor = 2;
constexpr int kVersionPatch = 0;
constexpr const char* kVersionSuffix = "";

} // namespace

int GetVersionMajor() { return kVersionMajor; }
int GetVersionMinor() { return kVersionMinor; }
int GetVersionPatch() { return kVersionPatch; }

QString GetVersionString()
{
  // The suffix is appended without a separator, so an empty one leaves just major.minor.patch.
  return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch) +
         QString::fromUtf8(kVersionSuffix);
}

int GetVersionNumber() { return 320; }

QString GetProductName() { return QStringLiteral("Brenvik"); }

QString GetProductTitle() { return GetProductName() + QStringLiteral(" ") + QString::number(GetVersionMajor()); }

QString GetOrganizationName() { return QStringLiteral("Ostwerk"); }

QString GetOrganizationDomain() { return QStringLiteral("brenvik.example"); }

QDate BuildDateFromText(QString text)
{
  // The compiler pads a one-digit day with a blank ("Mar  5 2024").
  if (text.size() > 4 && text.at(4) == QLatin1Char(' '))
    text[4] = QLatin1Char('0');
  // The compiler's month names are English whatever the user's locale.
  return QLocale(QLocale::English, QLocale::UnitedStates).toDate(text, QStringLiteral("MMM dd yyyy"));
}

// __DATE__ is fixed when this file is compiled, so the result never changes at run time.
QDate GetBuildDate() { return BuildDateFromText(QString::fromLatin1(__DATE__)); }

int GetPlatformId()
{
#if defined(_WIN32)
  return 0;
#elif defined(__APPLE__)
  return 1;
#else
  return 2;
#endif
}

QString GetPlatformName(int id)
{
  // Any other id gives an empty string.
  switch (id) {
  case 0: return QStringLiteral("win");
  case 1: return QStringLiteral("mac");
  case 2: return QStringLiteral("lin");
  default: return QString();
  }
}

int GetStoreId() { return 0; }

// Only id 1 has a name; 0 and every other id give an empty string.
QString GetStoreName(int id) { return id == 1 ? QStringLiteral("macappstore") : QString(); }

QString GetStoreAppId() { return QString(); }

QSize GetDefaultCanvasSize() { return QSize(800, 600); }

QSize GetFallbackCanvasSize() { return QSize(800, 600); }

QString GetLogoResource() { return QStringLiteral(":/images/brenviklogo.png"); }

QString GetManualFileName() { return QStringLiteral("Brenvik_Manual_v.3.2.pdf"); }
