// The program's own pictures and icon, drawn in code.
#pragma once

#include <QIcon>

// The program's own 16 x 16 pictures, drawn in code.
QIcon OpenFolderIcon();
QIcon DiskIcon();
// The program's own icon, at every size it is drawn in; every window shows it.
QIcon ApplicationIcon();
