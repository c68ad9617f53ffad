#pragma once

#include <QIcon>

// The program's own 16 x 16 pictures, drawn in code.
QIcon OpenFolderIcon();
QIcon DiskIcon();
