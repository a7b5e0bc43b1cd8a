// A table of text cells as CSV, both ways.
#include "names/CsvTable.h"

#include <QStringDecoder>

namespace {

bool needsQuotes(const QString& cell)
{
    // Semicolon and tab count although cells are joined by commas: left bare in the first record,
    // either could be taken by separatorOf for the separator.
    for (const QChar c : cell)
        if (c == QLatin1Char('"') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t')
            || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    // The empty test comes first because front() and back() need at least one character.
    return !cell.isEmpty() && (cell.front().isSpace() || cell.back().isSpace());
}

// The separator of the first record: its first comma, semicolon or tab outside quotes.
QChar separatorOf(const QString& text)
{
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips the state twice and so leaves it as it was. For "a,b";c the comma
        // is passed over inside quotes and the semicolon is returned.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t')))
            return c;
    }
    return QLatin1Char(',');
}

} // namespace

QByteArray CsvTable_write(const CsvRows& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row) {
            // The cell 5" BUN is written as "5"" BUN", which CsvTable_read turns back into the
            // same text.
            if (needsQuotes(cell))
                cells.append(QLatin1Char('"') + QString(cell).replace(QLatin1String("\""), QLatin1String("\"\""))
                             + QLatin1Char('"'));
            else
                cells.append(cell);
        }
        text += cells.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Decodes the whole input first, picks the separator, then walks the text once, character by
// character, with quoted saying whether separators and line breaks are plain text at that point.
// rows is emptied at the start, so a refused input leaves no old records behind.
bool CsvTable_read(QByteArrayView bytes, CsvRows& rows, QString& why)
{
    rows.clear();
    // Tested before decoding because these four bytes are themselves valid UTF-8, so the decoder
    // would not stop at them.
    if (bytes.startsWith("PK\x03\x04")) {
        why = QStringLiteral("a spreadsheet file (.xlsx or .ods), not CSV: save it as \"Text CSV\" with the "
                             "character set UTF-8, or convert it with \"soffice --headless --convert-to csv\"");
        return false;
    }
    // The decoder drops a leading byte order mark.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder(bytes);
    // Asked only after the conversion to QString above, since that is what runs the decoder.
    if (decoder.hasError()) {
        why = QStringLiteral("not UTF-8 text: save it as CSV with the character set UTF-8");
        return false;
    }

    const QChar separator = separatorOf(text);
    QStringList record;
    QString cell;
    bool quoted = false, wasQuoted = false, recordStarted = false;
    const auto endCell = [&] {
        record.append(cell);
        cell.clear();
        wasQuoted = false;
    };
    // The last cell of a record has no separator after it, so it is closed here; "a," gives two
    // cells, the second empty.
    const auto endRecord = [&] {
        endCell();
        rows.append(record);
        record.clear();
        recordStarted = false;
    };
    for (qsizetype n = 0; n < text.size(); ++n) {
        const QChar c = text.at(n);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // The first quote of a pair is kept and the second skipped; a quote with no
                // partner closes the cell.
                if (n + 1 < text.size() && text.at(n + 1) == QLatin1Char('"')) {
                    cell += c;
                    ++n;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        recordStarted = true;
        if (c == QLatin1Char('"') && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == separator) {
            endCell();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is taken as one end; otherwise its LF would add a blank record after each line
            // and shift the row numbers.
            if (c == QLatin1Char('\r') && n + 1 < text.size() && text.at(n + 1) == QLatin1Char('\n'))
                ++n;
            endRecord();
        } else {
            cell += c; // a quote inside an unquoted cell is taken as it stands
        }
    }
    // After a line end recordStarted is false, so text that ends in a line break gets no extra
    // record here, while "a,b" without one still gives its record.
    if (recordStarted || quoted || wasQuoted || !cell.isEmpty() || !record.isEmpty())
        endRecord();
    // Blank lines at the end are no records.
    while (!rows.isEmpty() && rows.back().size() == 1 && rows.back().front().isEmpty())
        rows.removeLast();
    return true;
}

