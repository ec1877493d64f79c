#include "file_dialogs_folder.h"

#include <QFileDialog>
#include <QFileInfo>

#include "application_paths.h"
#include "settings.h"

namespace {
const QString kKey = QStringLiteral("open_save_file_path");
}

QString GetFileDialogsDefaultFolder()
{
  const QString pictures = GetPicturesLocation();
  return QFileInfo(pictures).isDir() ? pictures : GetHomeLocation();
}

QString GetOpenSaveFilePath()
{
  return Settings().value(kKey, GetFileDialogsDefaultFolder()).toString();
}

void StoreOpenSaveFilePath(QString const& filePath)
{
  Settings().setValue(kKey, QFileInfo(filePath).absolutePath());
}

void UpdateFileDialogsDirectory(std::initializer_list<QFileDialog*> dialogs)
{
  const QString folder = GetOpenSaveFilePath();
  for (QFileDialog* dialog : dialogs)
    if (dialog)
      dialog->setDirectory(folder);
}
