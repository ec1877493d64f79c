#pragma once

#include <QString>

// The main window's title: the product name and major version; then, for
// an artwork with a file, " | " and the file's name without folder, marked
// "*" while unsaved; then, once there is a canvas, " | W x H pixels", the
// size inside the safe boundary. "Brenvik 3 | sunset.bva* | 1024 x 768
// pixels".
QString MakeWindowTitle(QString const& fileName, bool isSaved, bool hasCanvas, int canvasWidth, int canvasHeight,
                        int safeBoundary);
