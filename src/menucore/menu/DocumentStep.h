// One undo step of the menu document: the bytes a change replaced and the bytes it stored, and the pictures before and after.
#pragma once

#include "menu/ZornDocument.h"

#include <QByteArray>
#include <QUndoCommand>

#include <cstdint>
#include <optional>
#include <vector>

// The records of a document, copied whole.
struct ZornDocument::Records {
    ProductLibrary library;
    ProductGroups_Tag groups;
    ProductImageList images;
};

// The records are seen as one run of bytes: the library, then the groups.
// A step keeps only the stretches that differ, so a step of one value costs a
// few bytes however large the records are.
class DocumentStep : public QUndoCommand {
public:
    struct Stretch {
        uint32_t offset;
        QByteArray before;
        QByteArray after;
    };

    // The difference between the document's records now and after; empty when
    // nothing differs.
    DocumentStep(ZornDocument& document, const QString& text, const ChangeFocus& focus,
                 const ChangeFocus& undoFocus, const ZornDocument::Records& after);

    bool changesNothing() const { return stretches_.empty() && !pictures_; }

    void undo() override { apply(false); }
    void redo() override { apply(true); }

private:
    void apply(bool forward);
    DocumentChange changeMade(bool forward) const;

    ZornDocument& document_;
    ChangeFocus focus_;
    ChangeFocus undoFocus_;
    std::vector<Stretch> stretches_;
    struct Pictures {
        ProductImageList before;
        ProductImageList after;
    };
    std::optional<Pictures> pictures_;
    bool done_ = false;
};
