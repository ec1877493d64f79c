#pragma once

#include <QString>

// "<data folder>/Data/app_location.dat": one line, the absolute path of the
// running executable, so companion tools can find the program.
QString GetAppLocationFilePath();

// Rewrites the file with the executable's path and "\n", replacing the old
// file in one step. False when it cannot be written; the start goes on.
bool WriteAppLocationFile();
