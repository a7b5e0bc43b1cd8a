// The program's window icon, drawn at start-up.
#pragma once

#include <QIcon>
#include <QImage>

QIcon makeWindowIcon();
// The same picture at one size, for the icons the installation carries.
QImage drawAppIcon(int side);
