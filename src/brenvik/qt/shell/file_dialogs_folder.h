#pragma once

#include <initializer_list>

#include <QString>

class QFileDialog;

// The folder every file dialog opens in: the top-level setting
// "open_save_file_path", by default the pictures folder.
QString GetOpenSaveFilePath();

// Remembers the absolute folder of the file (which need not exist).
void StoreOpenSaveFilePath(QString const& filePath);

// Makes the remembered folder the current one of each dialog; null entries
// are skipped.
void UpdateFileDialogsDirectory(std::initializer_list<QFileDialog*> dialogs);
