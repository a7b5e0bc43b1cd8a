// check: the position and the CRC of every record of each file, as a table or
// JSON, not stopping at the first bad one.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "Options.h"
#include "menufile/MenuFile.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace CbrTool {

// Checks each named file in turn and returns the worst exit code met. A file goes through
// MenuInput, then MenuFileMap_checkAll makes one row per record, and those rows feed the table,
// the JSON and the final verdict alike. Text is printed as each file is finished, while JSON
// objects are gathered in one array and printed after the loop. A file that cannot be loaded, or
// is too short or too long, still gets its entry, with an empty list of records.
int check(const QStringList& fileNames, const Options& options)
{
    int result = Success;
    MenuInput input(options.waitSeconds);
    QJsonArray files;
    for (const QString& fileName : fileNames) {
        QByteArray text;
        QJsonObject json;
        insertFileName(json, fileName);
        const MenuInput::Outcome outcome = input.load(fileName);
        // The problem is printed at once, so continue may skip the printing at the end of the
        // loop. The codes rise with gravity, so max keeps a 2 from being lowered to 1 by a later
        // file.
        if (outcome == MenuInput::Outcome::Trouble) {
            // Listed as well, as every command lists every file it was given.
            result = std::max<int>(result, problem(shownName(fileName), input.problem(), UsageError));
            json.insert("ok", false);
            json.insert("reason", input.problem());
            json.insert("records", QJsonArray());
            files.append(json);
            continue;
        }
        // Without a whole header there are no records to look for, so such an input gets one line
        // with its reason instead of a table.
        if (outcome == MenuInput::Outcome::TooLong || input.size() < sizeof(MenuFileHeader)) {
            const QString why = outcome == MenuInput::Outcome::TooLong ? input.problem()
                                                                      : QStringLiteral("shorter than its header");
            result = std::max<int>(result, Failure);
            text = (shownName(fileName) + QStringLiteral(": ") + why + QLatin1Char('\n')).toUtf8();
            json.insert("ok", false);
            json.insert("reason", why);
            json.insert("records", QJsonArray());
        } else {
            const QList<RecordCheck> rows = MenuFileMap_checkAll(input);
            QStringList failing;
            QJsonArray records;
            // Formatted straight into one byte buffer: this table is most of
            // what check prints, for every file.
            QByteArray& table = text;
            // table is another name for text, so what is appended here is what the end of the loop
            // prints.
            table = shownName(fileName).toUtf8() + '\n';
            // The columns before the result take 65 bytes a row, which leaves about 35 for the
            // result. The 3 extra lines are the file name, the headings and the verdict.
            table.reserve(100 * (rows.size() + 3));
            // Text wider than its column is written whole and pushes the rest of the row along.
            // Widths count bytes: "size" in a column of 5, set right, gets one space before it.
            const auto cell = [&table](QByteArrayView text, int width, bool right) {
                const qsizetype pad = std::max<qsizetype>(0, width - text.size());
                if (right)
                    table.append(pad, ' ');
                table.append(text.data(), text.size());
                if (!right)
                    table.append(pad, ' ');
            };
            const auto rowOf = [&](QByteArrayView record, QByteArrayView offset, QByteArrayView size,
                                   QByteArrayView stored, QByteArrayView computed, QByteArrayView result) {
                table.append("  ");
                cell(record, 26, false);
                table.append(' ');
                cell(offset, 10, true);
                table.append(' ');
                cell(size, 5, true);
                table.append("  ");
                cell(stored, 6, false);
                table.append("  ");
                cell(computed, 8, false);
                table.append("  ");
                table.append(result.data(), result.size());
                table.append('\n');
            };
            rowOf("record", "offset", "size", "stored", "computed", "result");
            static const char digits[] = "0123456789ABCDEF";
            // Seven places hold "0x", four digits and the closing NUL. The shifts run 12, 8, 4, 0,
            // so the highest digit comes first: 0x1A2B gives 1, A, 2, B.
            const auto crcText = [](uint16_t crc, char (&text)[7]) {
                text[0] = '0';
                text[1] = 'x';
                for (int n = 0; n < 4; ++n)
                    text[2 + n] = digits[(crc >> (12 - 4 * n)) & 0xF];
                text[6] = '\0';
            };
            // A record that ends past what a menu file can hold, in an input
            // that went on past that bound, is not cut off by the end of the
            // file: it lies beyond the bound, which is where reading stops.
            const auto resultOf = [&input](const RecordCheck& row) {
                // The sum is made in 64 bits, so that a large offset and size from a damaged file
                // do not wrap round to a small number and pass for an ordinary cut-off.
                if (row.state == RecordCheck::State::CutOff && input.endsAtBound()
                    && uint64_t(row.offset) + row.size > MenuInput::kLargestMenuFile)
                    return QStringLiteral("beyond the first %1 bytes, the most a menu file holds")
                        .arg(MenuInput::kLargestMenuFile);
                return row.result();
            };
            for (const RecordCheck& row : rows) {
                // In the other states no CRCs are shown: the table has "-" in both columns and the
                // JSON leaves both keys out.
                const bool hasCrc = row.state == RecordCheck::State::Ok || row.state == RecordCheck::State::CrcFails;
                char stored[7] = "-", computed[7] = "-";
                if (hasCrc) {
                    crcText(row.stored, stored);
                    crcText(row.computed, computed);
                }
                rowOf(row.record.toUtf8(), QByteArray::number(row.offset), QByteArray::number(row.size), stored,
                      computed, resultOf(row).toUtf8());
                if (row.fails())
                    failing.append(row.record);
                if (options.json) {
                    QJsonObject record{{"record", row.record}, {"offset", qint64(row.offset)},
                                       {"size", qint64(row.size)}, {"result", resultOf(row)}, {"ok", !row.fails()}};
                    if (hasCrc) {
                        // Given as a number, unlike the table's hexadecimal text: 0x1A2B appears
                        // as 6699.
                        record.insert("stored", row.stored);
                        record.insert("computed", row.computed);
                    }
                    records.append(record);
                }
            }
            // The reader's verdict, from the rows already made: no CRC twice.
            const MenuFileVerdict verdict = MenuFileMap_verdictOf(input, rows);
            const QString why = verdictText(verdict);
            // Added after the rows, as the table's last line. The failing names and the reason go
            // in through one arg call, so a percent sign in a record name is not read as a place
            // marker.
            text += (shownName(fileName) + QStringLiteral(": ")
                  + (verdict.read ? QStringLiteral("every record checks out")
                                  : QStringLiteral("%1 of %2 records fail: %3; the editor would not open it: %4")
                                        .arg(failing.size())
                                        .arg(rows.size())
                                        .arg(failing.join(QStringLiteral(", ")), why))
                  + QLatin1Char('\n')).toUtf8();
            // The exit code follows the reader's verdict, not the count of failing rows, so it
            // agrees with the "ok" given for the file.
            if (!verdict.read)
                result = std::max<int>(result, Failure);
            json.insert("ok", verdict.read);
            json.insert("reason", verdict.read ? QJsonValue(QJsonValue::Null) : QJsonValue(why));
            json.insert("records", records);
        }
        // Text is flushed file by file. When the output no longer takes it, the remaining files
        // are not checked and the code reached so far is returned.
        if (options.json)
            files.append(json);
        else if (!options.quiet && !(out().write(text) && out().flush()))
            break;
    }
    // One array holds all the files, so the output is a single JSON document even for one name.
    if (options.json && !options.quiet)
        out().write(QJsonDocument(files).toJson());
    return result;
}

// A const object is local to its source file unless declared extern, which lets the table of
// commands refer to it. The texts in exits stand for the codes 0, 1 and 2, in that order.
extern const Command kCheckCommand = {
    .name = "check",
    .usage = "FILE... [--json]",
    .help = "Checks the position and the CRC of every record, not stopping at the\n"
            "first bad one, and prints them as a table with the stored and the\n"
            "computed CRC, then whether the editor would open the file and why\n"
            "not, as verify says it. Exit 0 when every file reads, 1 otherwise.",
    .examples = "cbrtool check Damaged.cbr\n"
                "cbrtool check --json Store*.cbr",
    .exits = {"the editor opens every FILE", "the editor would not open a FILE", "a FILE cannot be read"},
    .maxFiles = kManyFiles,
    .takes = Json | Timeout,
    .run = check};

} // namespace CbrTool
