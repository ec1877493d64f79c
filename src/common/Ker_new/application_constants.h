#pragma once

#include <QDate>
#include <QSize>
#include <QString>

// Facts about the program itself: version, names, the platform and store of
// this build, canvas sizes and the names of a few bundled files. Stateless;
// callable from any thread.

int GetVersionMajor();
int GetVersionMinor();
int GetVersionPatch();
// "3.2.0": major, minor and patch (the patch is always written), then a suffix
// that is empty in release builds.
QString GetVersionString();
// The version as one number (320), compared with what the update service
// announces and written as the document format version.
int GetVersionNumber();

// "Brenvik", the display name.
QString GetProductName();
// "Brenvik 3": display name, a blank and the major version. Title of message
// boxes, application name (and so the settings store and data folder) and
// the HTTP user agent.
QString GetProductTitle();

// The maker: organisation name and domain of the settings store and data folder.
QString GetOrganizationName();
QString GetOrganizationDomain();

// Day this translation unit was compiled.
QDate GetBuildDate();
// Parses a compiler date text ("Mmm dd yyyy", a blank before a one-digit
// day); an invalid date when it does not parse. Exposed for tests.
QDate BuildDateFromText(QString text);

// Platform numbers: 0 "win", 1 "mac", 2 "lin"; the id is that of the
// platform this binary was built for.
int GetPlatformId();
QString GetPlatformName(int id);

// Store numbers: 0 none, 1 "macappstore". This build is sold through no store.
int GetStoreId();
QString GetStoreName(int id);
QString GetStoreAppId();

// 800 x 600: the canvas of a fresh start, and the size offered when a
// requested canvas cannot be allocated.
QSize GetDefaultCanvasSize();
QSize GetFallbackCanvasSize();

// ":/images/brenviklogo.png".
QString GetLogoResource();
// "Brenvik_Manual_v.3.2.pdf".
QString GetManualFileName();
