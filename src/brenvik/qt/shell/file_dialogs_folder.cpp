#include "file_dialogs_folder.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "application_paths.h"
#include "settings.h"

namespace {
const QString kKey = QStringLiteral("open_save_file_path");

bool IsFolder(QString const& path)
{
  return !path.isEmpty() && QFileInfo(path).isDir();
}

// The toolkit's dialog keeps the name it was last given, a path into a
// folder deleted since as well: Return would then fail on a file that is
// gone. A file to open is proposed only while it exists; a save dialog
// keeps the name alone, for a file in the folder it shows.
void ForgetAGoneFile(QFileDialog& dialog)
{
  auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!pName || pName->text().isEmpty())
    return;
  const QFileInfo file(dialog.directory(), pName->text());
  if (file.exists())
    return;
  if (dialog.acceptMode() == QFileDialog::AcceptOpen)
    pName->clear();
  else if (file.fileName() != pName->text())
    pName->setText(file.fileName());
}

// Before its dialog shows, a folder deleted since it was set gives way to
// the remembered one or the default: the toolkit's dialog would otherwise
// open in a folder that is no longer there. A file it names that is gone
// goes too.
class MissingFolderGuard : public QObject
{
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override
  {
    if (pEvent->type() == QEvent::Show) {
      if (auto* pDialog = qobject_cast<QFileDialog*>(pWatched)) {
        if (!IsFolder(pDialog->directory().absolutePath()))
          pDialog->setDirectory(GetOpenSaveFilePath());
        ForgetAGoneFile(*pDialog);
      }
    }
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
