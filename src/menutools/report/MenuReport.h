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
    QString fileName;       // as the user gave it, as text
    QString fileBytes;      // its bytes in hexadecimal when they are not UTF-8 text
    bool read = false;
    QStringList messages;   // what the reader showed; it shows at most one
    int messageImage = -1;  // the image (from 0) the reader's message is about
    std::optional<MenuRevision> revision;
    QString silentReason;   // why a read that failed without a message failed
};

// The reader's message as cbrtool shows it: the reader counts images from 1
// ("Image# 6"); the number from 0, as a product's imageIndex counts them,
// follows it: "(image 5)", where image (the number from 0 the read's problem
// carries, ReadProblem::image()) is not -1.
QString MenuReport_readerMessageText(const QString& message, int image);

QJsonObject MenuReport_json(const ReadOutcome& outcome, MenuDocument document);
QString MenuReport_text(const ReadOutcome& outcome, MenuDocument document);
