// The undo step of the menu document.
#include "menu/DocumentStep.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Offsets below this one are offsets into the library, the rest count on into the groups; byteAt
// and changeMade both rely on this split.
constexpr uint32_t kGroupsStart = sizeof(ProductLibrary);
constexpr uint32_t kProductsStart = offsetof(ProductLibrary, products);
constexpr uint32_t kLaneRowsStart = offsetof(ProductLibrary, lanes) + offsetof(LaneRecord, laneProducts);

// The byte at offset of the records seen as one run.
uint8_t* byteAt(ProductLibrary& library, ProductGroups_Tag& groups, uint32_t offset)
{
    return offset < kGroupsStart ? reinterpret_cast<uint8_t*>(&library) + offset
                                 : reinterpret_cast<uint8_t*>(&groups) + (offset - kGroupsStart);
}

// The stretches of [start, end) where now and after differ; a gap of a few
// equal bytes does not split a stretch.
void compare(const uint8_t* now, const uint8_t* after, uint32_t start, uint32_t end, uint32_t base,
             std::vector<DocumentStep::Stretch>& stretches)
{
    constexpr uint32_t kJoinGap = 8;
    uint32_t i = start;
    while (i < end) {
        if (now[i] == after[i]) {
            ++i;
            continue;
        }
        const uint32_t first = i;
        uint32_t last = i; // last differing byte
        // The window moves on with each difference found: bytes differing at 10 and 18 become one
        // stretch, at 10 and 19 two.
        for (++i; i < end && i <= last + kJoinGap; ++i)
            if (now[i] != after[i])
                last = i;
        const auto length = qsizetype(last + 1 - first);
        // Both sides are copied at the same length, so undo and redo overwrite exactly the same
        // bytes. base turns an index within the compared record into an offset in the whole run.
        stretches.push_back({ base + first, QByteArray(reinterpret_cast<const char*>(now + first), length),
                              QByteArray(reinterpret_cast<const char*>(after + first), length) });
        i = last + 1;
    }
}

// QImage compares shared data first, so an untouched list compares at once.
bool sameImages(const ProductImageList& a, const ProductImageList& b)
{
    return a.images() == b.images();
}

} // namespace

// Only records the difference; the document stays as it is until redo() first runs. The document's
// records must not change between the two, or the before bytes would no longer be what undo has to
// restore.
DocumentStep::DocumentStep(ZornDocument& document, const QString& text, const ChangeFocus& focus,
                           const ChangeFocus& undoFocus, const ZornDocument::Records& after)
    : QUndoCommand(text), document_(document), focus_(focus), undoFocus_(undoFocus)
{
    const auto* nowLibrary = reinterpret_cast<const uint8_t*>(document.library_.get());
    const auto* afterLibrary = reinterpret_cast<const uint8_t*>(&after.library);
    // The image slots are never used in memory; everything else counts.
    compare(nowLibrary, afterLibrary, 0, offsetof(ProductLibrary, imageSlots), 0, stretches_);
    compare(nowLibrary, afterLibrary, offsetof(ProductLibrary, lanes), sizeof(ProductLibrary), 0, stretches_);
    // The groups are compared from their own byte 0, so kGroupsStart is added as the base to place
    // them after the library.
    compare(reinterpret_cast<const uint8_t*>(document.groups_.get()), reinterpret_cast<const uint8_t*>(&after.groups),
            0, sizeof(ProductGroups_Tag), kGroupsStart, stretches_);
    if (!sameImages(document.images_, after.images))
        pictures_ = Pictures{ document.images_, after.images };
}

// Serves undo and redo alike by writing one side of every stretch. The stretches do not overlap,
// so their order does not matter. Bytes outside them are left alone, so steps must be undone and
// redone in stack order to reproduce the records.
void DocumentStep::apply(bool forward)
{
    for (const Stretch& stretch : stretches_) {
        const QByteArray& bytes = forward ? stretch.after : stretch.before;
        // A stretch never crosses from the library into the groups: they are compared apart.
        std::memcpy(byteAt(*document_.library_, *document_.groups_, stretch.offset), bytes.constData(),
                    size_t(bytes.size()));
    }
    if (pictures_)
        document_.images_ = forward ? pictures_->after : pictures_->before;

    DocumentChange change = changeMade(forward);
    // done_ is set by the first run and never cleared, so the first forward run is Done and each
    // later one Redone.
    change.cause = !forward ? DocumentChange::Cause::Undone
                            : done_ ? DocumentChange::Cause::Redone : DocumentChange::Cause::Done;
    done_ = true;
    // Announced last, when bytes and pictures are both in place, so whoever reacts reads the
    // finished records.
    document_.announce(change);
}

// Works out from the offsets alone which parts of the records a step touches, so it gives the same
// parts for undo and redo; only the focus differs.
DocumentChange DocumentStep::changeMade(bool forward) const
{
    DocumentChange change;
    change.focus = forward ? focus_ : undoFocus_;
    change.text = text();
    change.pictures = pictures_.has_value();
    for (const Stretch& stretch : stretches_) {
        const uint32_t first = stretch.offset;
        // The last byte is inclusive. A stretch holds at least one differing byte, so the
        // subtraction cannot wrap.
        const uint32_t last = stretch.offset + uint32_t(stretch.after.size()) - 1;
        if (first >= kGroupsStart) {
            change.groups = true;
            continue;
        }
        // No continue here: a stretch can start before the products and, joined over a small gap,
        // run into them.
        if (first < kProductsStart)
            change.configuration = true;
        for (int slot = 0; slot < kProductCount; ++slot) {
            const uint32_t start = kProductsStart + uint32_t(slot) * sizeof(Product);
            // An overlap test, since a stretch may cover part of a product or reach over several.
            // Several stretches can fall in one product, hence the check that the slot is not
            // listed yet.
            if (first < start + sizeof(Product) && last >= start && !change.products.contains(slot))
                change.products.append(slot);
        }
        for (int row = 0; row < kGroupIndexCount; ++row) {
            const uint32_t start = kLaneRowsStart + uint32_t(row) * kLaneCount;
            // Each lane row takes kLaneCount bytes, one per lane, and sets the bit of its number:
            // a change in row 2 sets bit value 4.
            if (first < start + kLaneCount && last >= start)
                change.laneRows = uint8_t(change.laneRows | (1u << row));
        }
    }
    std::sort(change.products.begin(), change.products.end());
    return change;
}
