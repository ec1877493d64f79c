#include "file_dialogs_folder.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>

#include "application_paths.h"
#include "settings.h"

namespace {
const QString kKey = QStringLiteral("open_save_file_path");

bool IsFolder(QString const& path)
{
  return !path.isEmpty() && QFileInfo(path).isDir();
}

// Before its dialog shows, a folder deleted since it was set gives way to
// the remembered one or the default: the toolkit's dialog would otherwise
// open in a folder that is no longer there.
class MissingFolderGuard : public QObject
{
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override
  {
    if (pEvent->type() == QEvent::Show)
      if (auto* pDialog = qobject_cast<QFileDialog*>(pWatched))
        if (!IsFolder(pDialog->directory().absolutePath()))
          pDialog->setDirectory(GetOpenSaveFilePath());
    return false;
  }
};
}

QString GetFileDialogsDefaultFolder()
{
  const QString pictures = GetPicturesLocation();
  return IsFolder(pictures) ? pictures : GetHomeLocation();
}

QString GetOpenSaveFilePath()
{
  const QString remembered = Settings().value(kKey).toString();
  return IsFolder(remembered) ? remembered : GetFileDialogsDefaultFolder();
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

void KeepFileDialogInAFolder(QFileDialog* pDialog)
{
  pDialog->installEventFilter(new MissingFolderGuard(pDialog));
}
