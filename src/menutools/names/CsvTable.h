// A table of text cells as CSV (RFC 4180): written the way spreadsheets open
// it best, read the way spreadsheets save it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

using CsvRows = QList<QStringList>;

// UTF-8 behind a byte order mark, cells separated by commas, each record ended
// by CR LF. A cell is quoted when it holds a quote (doubled), a comma, a
// semicolon, a tab, a line break, or starts or ends with a space; a line break
// inside a cell is written as it is held (LF).
QByteArray CsvTable_write(const CsvRows& rows);

// Reads what a spreadsheet saved as CSV: UTF-8 with or without a byte order
// mark; records ended by CR LF, LF or CR; the separator the first record
// uses outside quotes, a comma, a semicolon or a tab (a comma when it has
// none). Quoted cells may hold separators, doubled quotes and line breaks,
// which are kept as they are. A last record ended by the end of the file
// counts; blank lines at the end do not. False, with why set, when bytes are
// not CSV text: a zip archive (.xlsx, .ods) or not UTF-8.
bool CsvTable_read(QByteArrayView bytes, CsvRows& rows, QString& why);

