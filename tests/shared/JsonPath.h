// Values of a JSON tree reached by a path of keys and list positions
// ("products/3/names/9"), for tests that change or read one value of a menu.json.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

inline void setAt(QJsonValueRef target, QStringList path, const QJsonValue& value)
{
    if (path.isEmpty()) {
        target = value;
        return;
    }
    const QString key = path.takeFirst();
    if (target.isArray()) {
        QJsonArray array = target.toArray();
        setAt(array[key.toInt()], path, value);
        target = array;
    } else {
        QJsonObject object = target.toObject();
        setAt(object[key], path, value);
        target = object;
    }
}

inline void setAt(QJsonObject& json, const QString& path, const QJsonValue& value)
{
    QJsonObject wrapper{{"root", json}};
    setAt(wrapper["root"], path.split(QLatin1Char('/')), value);
    json = wrapper.value("root").toObject();
}

inline QJsonValue jsonAt(const QJsonObject& json, const QString& path)
{
    QJsonValue value = json;
    for (const QString& key : path.split(QLatin1Char('/')))
        value = value.isArray() ? value.toArray().at(key.toInt()) : value.toObject().value(key);
    return value;
}
