#pragma once

#include <initializer_list>

#include <QString>

class QFileDialog;

// The folder the file dialogs open in while nothing is remembered: the
// pictures folder, or the home folder on an account that has none (a missing
// start folder would leave a dialog in a folder that is not there, proposing
// the folder's name as the file name).
QString GetFileDialogsDefaultFolder();

// The folder every file dialog opens in: the top-level setting
// "open_save_file_path" while that folder exists, otherwise
// GetFileDialogsDefaultFolder().
QString GetOpenSaveFilePath();

// Remembers the absolute folder of the file (which need not exist).
void StoreOpenSaveFilePath(QString const& filePath);

// Makes the remembered folder the current one of each dialog; null entries
// are skipped.
void UpdateFileDialogsDirectory(std::initializer_list<QFileDialog*> dialogs);

// From now on, the dialog shows in GetOpenSaveFilePath() whenever the folder
// it was left in has been deleted since, and proposes a file only while it
// exists (a save dialog keeps the name alone).
void KeepFileDialogInAFolder(QFileDialog* pDialog);
