#include "save_file.h"

#include <QSaveFile>

bool CommitSaveFile(QSaveFile& file)
{
  if (!file.flush()) {
    // Without this, commit() would still rename the shortened file in place;
    // cancelled, it removes it and reports the write's error.
    file.cancelWriting();
    file.commit();
    return false;
  }
  return file.commit();
}
