#pragma once

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include "application_constants.h"

// While alive, the application carries the program's organisation and
// application names and every settings store (native and INI, user and
// system scope) lives in a fresh temporary folder, so a test starts with
// nothing stored and never reaches the user's real settings.
class SettingsSandbox
{
public:
  SettingsSandbox()
    : mOrganization(QCoreApplication::organizationName()), mApplication(QCoreApplication::applicationName())
  {
    QCoreApplication::setOrganizationName(GetOrganizationName());
    QCoreApplication::setApplicationName(GetProductTitle());
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
      for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(format, scope, mDir.path());
  }

  ~SettingsSandbox()
  {
    // Back to Qt's own locations (under CTest the suite's private folders).
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      QSettings::setPath(format, QSettings::UserScope,
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
      QSettings::setPath(format, QSettings::SystemScope, QLibraryInfo::location(QLibraryInfo::SettingsPath));
    }
    QCoreApplication::setOrganizationName(mOrganization);
    QCoreApplication::setApplicationName(mApplication);
  }

  SettingsSandbox(const SettingsSandbox&) = delete;
  SettingsSandbox& operator=(const SettingsSandbox&) = delete;

  bool IsValid() const { return mDir.isValid(); }
  QString Path() const { return mDir.path(); }

private:
  QTemporaryDir mDir;
  QString mOrganization;
  QString mApplication;
};
