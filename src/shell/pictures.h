#pragma once

#include <QPixmap>

// The program's emblem: the picture of the picture-only menu entry, the windows' icon and the
// about window.
namespace Pictures {
QPixmap emblem(int size);
} // namespace Pictures
