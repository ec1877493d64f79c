#pragma once

class QSaveFile;

// Puts a written QSaveFile in place of the old file. QSaveFile buffers what
// it is given, and a write the disk refuses (a full disk, a file size limit)
// may show only when that buffer is flushed: commit() alone would then still
// rename the shortened file over the good one. The buffer is flushed first;
// when that fails the new file is dropped and the old one stays as it was.
// False when nothing was replaced; file.errorString() then tells why.
bool CommitSaveFile(QSaveFile& file);
