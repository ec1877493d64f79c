/*
 * Records the running executable's path, followed by a newline, in a file under the data folder;
 * QSaveFile keeps the old file until the new one commits.
 */
#include "app_location_file.h"

#include <QCoreApplication>
#include <QSaveFile>

#include "application_paths.h"
#include "save_file.h"

QString GetAppLocationFilePath() { return GetDataLocation() + QStringLiteral("/Data/app_location.dat"); }

bool WriteAppLocationFile()
{
  QSaveFile file(GetAppLocationFilePath());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    return false;
  file.write((QCoreApplication::applicationFilePath() + QLatin1Char('\n')).toUtf8());
  return CommitSaveFile(file);
}
