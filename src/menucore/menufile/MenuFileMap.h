// Where the records of a menu file lie, read from its header bytes alone.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

enum class MenuRevision { Current, Earlier };

// Current when the first 336 bytes pass the header check, earlier when instead
// the first 332 do; nothing when neither does (or the bytes are too few).
std::optional<MenuRevision> MenuFileMap_revision(QByteArrayView file);
uint32_t MenuFileMap_headerSize(MenuRevision revision);

enum class RecordKind { Configuration, Product, Image, Lanes, Groups };

struct RecordSpan {
    RecordKind kind;
    int index;       // product slot or image number; 0 for the others
    uint32_t offset; // as the header gives it; 0 means absent
    uint32_t size;

    bool isAbsent() const { return offset == 0; }
    bool fitsIn(qsizetype fileSize) const { return uint64_t(offset) + size <= uint64_t(fileSize); }
    // "the configuration record", "the record of product 12", "the record of
    // image 3" (images counted from 0, as a product's imageIndex counts them)
    QString name() const;
};

// The records that the header of file points to, in the order the reader
// takes them: configuration, the 40 products, the images, the groups, then the
// lanes (current revision only). The images are as many as the configuration
// record in the file declares, at most 40; none when that record is absent or
// outside the file. Absent records are listed with offset 0. file must hold at
// least the header of revision.
QList<RecordSpan> MenuFileMap_records(QByteArrayView file, MenuRevision revision);

// The number of images the configuration record in the file declares, or
// nothing when that record is absent or outside the file.
std::optional<int> MenuFileMap_declaredImageCount(QByteArrayView file, MenuRevision revision);

// Recomputes the CRC of every record the header points to that lies within the
// file, then the header's own, as revision lays it out. Overlapping records
// keep the CRC of whichever was sealed last.
void MenuFileMap_reseal(QByteArray& file, MenuRevision revision);

class MenuBytes;

// What the reader makes of a file, found without reading the pictures: read or
// not, and then either the reader's own message or, where it says nothing, a
// short reason ("shorter than its header", "no configuration record", "the
// record of product 4 is cut off by the end of the file"...): the first row of
// the full check (MenuFileMap_checkAll) that fails in the reader's order.
struct MenuFileVerdict {
    bool read = false;
    QString message; // what the reader shows, if anything
    QString reason;  // why, when the reader fails without a message
    int image = -1;  // the image (counted from 0) whose record the message is about
};
MenuFileVerdict MenuFileMap_verdict(MenuBytes& file);

// One row of a full check: every record the header points to, whether or not an
// earlier one failed.
struct RecordCheck {
    enum class State { Ok, Absent, Missing, CutOff, CrcFails, TooMany, UnknownRevision };
    // Which record a row is about, for the verdict the rows give.
    enum class Kind { Header, Configuration, Product, ImageCount, Image, Lanes, Groups };
    // "header", "configuration", "product 12", "image 3" (images counted from
    // 0), "lanes", "groups"
    QString record;
    uint32_t offset = 0;
    uint32_t size = 0;
    uint16_t stored = 0;   // the CRC in the record's first two bytes
    uint16_t computed = 0; // the CRC of its other bytes
    State state = State::Ok;
    Kind kind = Kind::Header;
    int index = 0; // product slot or image number (from 0); the file revision for the header

    bool fails() const { return state != State::Ok && state != State::Absent; }
    // "ok", "absent (kept from memory)", "CRC fails", ...
    QString result() const;
};
// How the decoder tells the layout of a file: by its header's CRC (the
// current layout when it holds over 336 bytes, the earlier one when it holds
// over 332, the current one with a failing header when neither does), or one
// layout alone, its header checked over that layout's length.
enum class HeaderRule { ByCrc, CurrentOnly, EarlierOnly };

// One record as the decoder meets it: its row, and its bytes as far as the
// input holds them: all of them unless the row is cut off, none for an absent
// record or the image count. The header's bytes are the first 336 of the
// file (332 under HeaderRule::EarlierOnly), or as many as there are.
struct DecodedRecord {
    const RecordCheck& row;
    const char* bytes = nullptr;
    uint32_t length = 0;
};

// The one walk over a menu file's bytes: the header, the configuration, the
// 40 products, the image count where it is over 40, the images the
// configuration declares (at most 40), the groups, then the lanes (current
// layout only), in the order the reader takes them. Every row goes to visit,
// which returns whether to go on; an input too short for its header ends the
// walk at the header's row (cut off). Returns the layout the records were
// looked for in.
MenuRevision MenuFileMap_decode(MenuBytes& file, HeaderRule rule,
                                const std::function<bool(const DecodedRecord&)>& visit);

// Every record's position and CRC, the lanes listed before the groups as they
// lie in a file the writer made. file must hold at least 336 bytes.
QList<RecordCheck> MenuFileMap_checkAll(MenuBytes& file);

// The reader's own message about a record of kind in state (index as in the
// rows: product slot or image number from 0), or empty where the reader says
// nothing (an absent or cut-off record): the one place of its texts.
QString MenuFileMap_message(RecordCheck::Kind kind, RecordCheck::State state, int index = 0);

// The reader's verdict on a file, found from the rows of its full check alone:
// the first row that fails in the order the reader takes the records
// (header, configuration, products, images, groups, lanes), without
// computing any CRC again.
MenuFileVerdict MenuFileMap_verdictOf(const MenuBytes& file, const QList<RecordCheck>& rows);

// A short reason why the reader refused a file without saying why (see
// MenuFileMap_verdict), reading only the bytes it needs.
QString MenuFileMap_explainFailure(const QString& fileName);
