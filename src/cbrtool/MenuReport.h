// What a menu document holds after a read, as JSON and as readable text.
#pragma once

#include "menufile/MenuFileMap.h"
#include "menufile/MenuFile.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The outcome of one read, beside the document it left.
struct ReadOutcome {
    QString fileName;       // as the user gave it
    bool read = false;
    QStringList messages;   // what the reader showed; it shows at most one
    std::optional<MenuRevision> revision;
    QString silentReason;   // why a read that failed without a message failed
};

QJsonObject MenuReport_json(const ReadOutcome& outcome, MenuDocument document);
QString MenuReport_text(const ReadOutcome& outcome, MenuDocument document);
