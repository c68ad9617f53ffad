// The program's visual style, applied from its resources.
#pragma once

#include <QString>

class QApplication;

// Name of the program's visual style, carried among its resources.
inline const QString AppStyleName = QStringLiteral("Sapphire Kamri");

// Applies the style of that name from the program's resources. A missing style gives the
// error box "Style '<name>' not found" and the standard look. Returns whether it was found.
bool ApplyAppStyle(QApplication &app, const QString &name);
