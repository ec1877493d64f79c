#pragma once

#include <QString>

class QWidget;

// The application's style sheet in the compiled-in resources.
QString GetApplicationStyleSheetPath();

// Applies the text of the style sheet file to the widget, or to the whole
// application when the widget is null. A file that cannot be read changes
// nothing and is not reported: the program then keeps the plain style.
void LoadStyleSheet(const QString& path, QWidget* pWidget);
