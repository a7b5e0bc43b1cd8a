// The program's window icon, drawn at start-up.
#pragma once

#include <QIcon>

QIcon makeWindowIcon();
