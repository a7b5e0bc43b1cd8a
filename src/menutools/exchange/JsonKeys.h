// Keys given twice in one JSON object, which a JSON reader takes silently.
#pragma once

#include <QByteArrayView>
#include <QStringList>

// One problem per key that an object of json (well-formed JSON) holds more
// than once: "products/3: \"cookTemp\" is given twice; ...", the object named
// by its place (keys and list positions from 0, as in a JSON pointer).
QStringList JsonKeys_repeated(QByteArrayView json);
