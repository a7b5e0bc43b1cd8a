// The menu document: every change runs the records' rules and becomes one undo step.
#include "menu/ZornDocument.h"

#include "images/PictureImport.h"
#include "menu/DocumentStep.h"
#include "menu/ProductFields.h"
#include "menu/GroupRules.h"
#include "menu/SaveCorrections.h"
#include "menu/ZornMenus.h"

#include <algorithm>
#include <cstring>

namespace {

// A two-line name on one line, as the history's texts give it.
QString oneLine(QString name)
{
    return name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Slots count from 0 but are shown from 1: slot 0 gives "... of product 1".
QString productText(const QString& what, int slot)
{
    return QStringLiteral("%1 of product %2").arg(what).arg(slot + 1);
}

// Group indexes start at 1 for user groups, so unlike a slot the index is shown as it is.
QString groupText(const QString& what, int groupIndex)
{
    return QStringLiteral("%1 Group %2").arg(what).arg(groupIndex);
}

ChangeFocus productFocus(int slot)
{
    ChangeFocus focus;
    focus.area = ChangeFocus::Area::Product;
    focus.product = slot;
    return focus;
}

ChangeFocus groupFocus(int groupIndex)
{
    ChangeFocus focus;
    focus.area = ChangeFocus::Area::Group;
    focus.group = groupIndex;
    return focus;
}

bool validSlot(int slot)
{
    return slot >= 0 && slot < kProductCount;
}

bool validLanguage(int language)
{
    return language >= 0 && language < kLanguageCount;
}

Refused notice(const QString& text)
{
    return Refused{ text, RefusalKind::Notice, QString() };
}

Refused warning(const QString& text)
{
    return Refused{ text, RefusalKind::Warning, QString() };
}

Refused noProduct(int slot)
{
    return notice(QStringLiteral("There is no product %1.").arg(slot + 1));
}

// Shows the index without adding 1, as groupText does. chooseLane also uses it for a lane row out
// of range.
Refused noGroup(int groupIndex)
{
    return notice(QStringLiteral("There is no group %1.").arg(groupIndex));
}

// Points to the document last made current, without owning it. It is null until makeCurrent runs
// and again once that document is destroyed.
ZornDocument* g_currentDocument = nullptr;

} // namespace

// Only creates the records; the default menu is not loaded here but by loadDefaultMenu.
ZornDocument::ZornDocument(QObject* parent)
    : QObject(parent), library_(std::make_unique<ProductLibrary>()), groups_(std::make_unique<ProductGroups_Tag>())
{
}

ZornDocument::~ZornDocument()
{
    // The steps refer to this document; they go first.
    undoStack_.clear();
    // Another document may have become current since, and its pointer must survive the end of this
    // one.
    if (g_currentDocument == this)
        g_currentDocument = nullptr;
}

void ZornDocument::makeCurrent()
{
    g_currentDocument = this;
}

// May return null, so a caller has to allow for there being no current document.
ZornDocument* ZornDocument::current()
{
    return g_currentDocument;
}

// The user groups have the indexes 1 to this count. Index 0 is the all-recipes row, which is why
// the range checks below start at 1 for groups and at 0 for lane rows.
int ZornDocument::userGroupCount() const
{
    return ZornGroups_userGroupCount(*groups_);
}

// Copies library, groups and pictures together, so that an edit, a reader or a writer can work on
// them without touching the document's own records.
std::unique_ptr<ZornDocument::Records> ZornDocument::copyOfRecords() const
{
    return std::make_unique<Records>(Records{ *library_, *groups_, images_ });
}

// Runs edit once, before returning, on a copy of the records, and hands the result to pushStep.
// The callers' lambdas can therefore capture locals by reference. There is no way for edit to
// refuse, so the callers check slots, indexes and values first.
template <typename Edit>
void ZornDocument::change(const QString& text, const ChangeFocus& focus, const ChangeFocus& undoFocus, Edit&& edit)
{
    const std::unique_ptr<Records> after = copyOfRecords();
    edit(*after);
    pushStep(text, focus, undoFocus, *after);
}

// Turns an edited copy into an undo step. The copy belongs to change and is gone when that
// returns, so the step must take what it needs from it while it is constructed.
void ZornDocument::pushStep(const QString& text, const ChangeFocus& focus, const ChangeFocus& undoFocus,
                            const Records& after)
{
    auto step = std::make_unique<DocumentStep>(*this, text, focus, undoFocus, after);
    // Storing the value a record already has leaves no entry in the history; the unfinished step
    // is freed here.
    if (step->changesNothing())
        return;
    // The undo stack takes ownership of the step, hence the release. The document's own records
    // change during this call, not before it.
    undoStack_.push(step.release()); // runs the step
}

// For changes made directly to the records, outside change(). The old steps no longer fit the new
// contents and are dropped first, then everything is announced as replaced so that views reload in
// full.
void ZornDocument::resetHistory()
{
    undoStack_.clear();
    DocumentChange change;
    change.cause = DocumentChange::Cause::Replaced;
    for (int slot = 0; slot < kProductCount; ++slot)
        change.products.append(slot);
    change.groups = true;
    change.laneRows = 0xFF;
    change.pictures = true;
    change.configuration = true;
    announce(change);
}

// ---- Whole menus ----

void ZornDocument::loadDefaultMenu()
{
    // Writes straight into the document's records, so this cannot be undone and resetHistory has
    // to follow.
    ZornMenus_loadDefaultMenu(*library_, *groups_, images_);
    resetHistory();
}

bool ZornDocument::read(const QString& fileName, MessageSink& messages, bool keepWhatWasRead)
{
    // The reader works in place; here the place is a copy, so a failed read
    // leaves this menu as it was.
    const std::unique_ptr<Records> read = copyOfRecords();
    const bool ok = readMenuFile(fileName, MenuDocument{ read->library, read->groups, read->images }, messages);
    // With keepWhatWasRead the result of a failed read is taken over too, and the return value is
    // still false. Without it a failure changes neither the records nor the history.
    if (ok || keepWhatWasRead) {
        *library_ = read->library;
        *groups_ = read->groups;
        images_ = read->images;
        resetHistory();
    }
    return ok;
}

// Takes over complete records from the caller without checking them. Like a read, it ends the undo
// history.
void ZornDocument::replace(const ProductLibrary& library, const ProductGroups_Tag& groups,
                           const ProductImageList& images)
{
    *library_ = library;
    *groups_ = groups;
    images_ = images;
    resetHistory();
}

void ZornDocument::fillAllRecipesLanesWithFirstProduct()
{
    // Lanes are single bytes holding the slot plus 1, so filling row 0 with 1 puts slot 0 into
    // each of its lanes. The rows of the user groups stay as they are.
    std::memset(library_->lanes.laneProducts[0], 1, kLaneCount);
    resetHistory();
}

// ---- Saving ----

bool ZornDocument::write(const QString& fileName, int inputLanguage, MessageSink& messages) const
{
    // The writer stores CRCs, counts and the all-recipes names into what it is
    // given: it is given a copy.
    const std::unique_ptr<Records> copy = copyOfRecords();
    return writeMenuFile(fileName, MenuDocument{ copy->library, copy->groups, copy->images }, inputLanguage,
                         messages);
}

bool ZornDocument::writeRecords(QIODevice& device) const
{
    // A copy for the same reason as in write: the records of a const document must not change
    // through the writer.
    const std::unique_ptr<Records> copy = copyOfRecords();
    return writeMenuRecords(device, MenuDocument{ copy->library, copy->groups, copy->images });
}

OperationResult ZornDocument::applySaveCorrections()
{
    // Both corrections form one undo step. The names come first because a product without any name
    // is disabled there, and the lanes should be completed from the corrected products.
    change(QStringLiteral("Save Corrections"), ChangeFocus{}, [](Records& r) {
        ZornMenus_fillMissingProductNames(r.library);
        ZornGroups_completeLanes(r.library, r.groups);
    });
    // Tested on the document after the step has run. A notice here does not take the corrections
    // back; they stay and can be undone like any other step.
    if (!ZornMenus_allRecipesLanesAssigned(library_->lanes))
        return notice(QStringLiteral("Select Product In All Lanes "));
    return std::nullopt;
}

void ZornDocument::completeLanes()
{
    change(QStringLiteral("Complete Lanes"), ChangeFocus{},
           [](Records& r) { ZornGroups_completeLanes(r.library, r.groups); });
}

// ---- Products ----

QString ZornDocument::fieldCaption(ProductField field)
{
    const ProductFieldRow& row = ProductFields_row(field);
    // A field without a caption is named by its record name, so the history text is never left
    // blank.
    return row.caption.isEmpty() ? row.name() : QString(row.caption);
}

OperationResult ZornDocument::setProductValue(int slot, ProductField field, uint32_t value)
{
    if (!validSlot(slot))
        return noProduct(slot);
    const ProductFieldRow& row = ProductFields_row(field);
    // Name needs a language and a text, which this call does not carry; setProductName handles it.
    if (!row.isValue())
        return notice(QStringLiteral("A name is set with its language."));
    // The flags have rules of their own beyond their values.
    if (field == ProductField::Enabled || field == ProductField::AifEnabled) {
        // Tested before the value is narrowed to a bool, so 2 is refused and not taken as true.
        if (value > 1)
            return warning(QStringLiteral("Value is out of valid range! Valid range is from 0 to 1"));
        // Going through setProductEnabled matters: disabling also resets the group mask, which a
        // plain write of the flag would miss.
        return field == ProductField::Enabled ? setProductEnabled(slot, value == 1) : setAifEnabled(slot, value == 1);
    }
    // A row's own check sees the product's present values, so cross-field rules depend on the
    // order of edits: with cookTime 0, shakeTime1 is refused until a cook time is set. A row
    // without a check is held to storedMax, compared while the value still has its full 32 bits.
    if (row.check) {
        if (const Refusal refusal = row.check(value, product(slot), temperatureScale()))
            return warning(*refusal);
    } else if (value > row.storedMax) {
        return warning(QStringLiteral("Value is out of valid range! Valid range is from 0 to %1").arg(row.storedMax));
    }
    change(productText(fieldCaption(field), slot), productFocus(slot),
           [&](Records& r) { row.write(r.library.products[slot], value); });
    return std::nullopt;
}

OperationResult ZornDocument::setProductName(int slot, int language, const QString& storedName)
{
    if (!validSlot(slot))
        return noProduct(slot);
    if (!validLanguage(language))
        return notice(QStringLiteral("There is no language %1.").arg(language));
    char field[kProductNameWidth];
    // Fills field for both uses below, the search for a duplicate and the store. A text that is
    // too long ends here with the document unchanged.
    if (const Refusal refusal = ProductRules_makeNameField(storedName, field))
        return warning(*refusal);
    // Empty names are skipped because they would match the empty name of any unused slot. Passing
    // slot keeps a product from being a duplicate of itself when its name is stored again.
    if (!storedName.isEmpty() && ProductRules_findDuplicateName(field, language, library_->products, slot) >= 0)
        return notice(ProductRules_duplicateNameMessage());
    const QString what = language == 0 ? QStringLiteral("Name")
                                       : QStringLiteral("%1 Name").arg(QLatin1String(kMenuLanguageNames[language]));
    // The whole field is copied, zero tail included, so nothing of a longer earlier name remains
    // behind the new one.
    change(productText(what, slot), productFocus(slot),
           [&](Records& r) { std::memcpy(r.library.products[slot].name[language], field, sizeof field); });
    return std::nullopt;
}

OperationResult ZornDocument::setProductEnabled(int slot, bool enabled)
{
    if (!validSlot(slot))
        return noProduct(slot);
    // Enabling leaves groupMask alone, so a product disabled and enabled again is in no user group
    // until setMember puts it there. Undoing the disabling does bring the old mask back.
    change(QStringLiteral("%1 product %2").arg(enabled ? QStringLiteral("Enable") : QStringLiteral("Disable")).arg(slot + 1),
           productFocus(slot), [&](Records& r) {
               Product& p = r.library.products[slot];
               p.enabled = enabled ? 1 : 0;
               if (!enabled)
                   p.groupMask = 1; // a disabled product belongs to no user group
           });
    return std::nullopt;
}

OperationResult ZornDocument::setAifEnabled(int slot, bool enabled)
{
    if (!validSlot(slot))
        return noProduct(slot);
    change(productText(enabled ? QStringLiteral("AIF Enabled") : QStringLiteral("AIF Disabled"), slot),
           productFocus(slot), [&](Records& r) { r.library.products[slot].aifEnabled = enabled ? 1 : 0; });
    return std::nullopt;
}

OperationResult ZornDocument::chooseProductImage(int slot, int imageIndex)
{
    if (!validSlot(slot))
        return noProduct(slot);
    // Indexes start at 0, so with 12 pictures 11 is the last one accepted.
    if (imageIndex < 0 || imageIndex >= images_.count())
        return notice(QStringLiteral("Image index is invalid"));
    change(productText(QStringLiteral("Image"), slot), productFocus(slot),
           [&](Records& r) { r.library.products[slot].imageIndex = uint8_t(imageIndex); });
    return std::nullopt;
}

// Resets an index that points past the picture list and tells whether it did: with 12 pictures, 12
// becomes 0 and 11 stays.
bool ZornDocument::correctImageIndex(int slot)
{
    if (!validSlot(slot))
        return false;
    const uint8_t index = product(slot).imageIndex;
    // Index 0 is accepted even when the list is empty, since it is also the value the correction
    // stores.
    if (index == 0 || index < images_.count())
        return false;
    change(productText(QStringLiteral("Image Index"), slot), productFocus(slot),
           [&](Records& r) { r.library.products[slot].imageIndex = 0; });
    return true;
}

OperationResult ZornDocument::deleteProduct(int slot)
{
    if (!validSlot(slot))
        return noProduct(slot);
    // The slot itself remains, since slots are fixed; it is only set back to the values of an
    // unused one. Fields not assigned here, such as filterCount and instantOnTime, keep what they
    // hold.
    change(QStringLiteral("Delete product %1").arg(slot + 1), productFocus(slot), [&](Records& r) {
        Product& p = r.library.products[slot];
        std::memset(p.name, 0, sizeof p.name);
        p.holdTime = 0;
        p.cookTime = 0;
        // 32 is the lowest temperature accepted in Fahrenheit and also lies within the Celsius
        // range, so it passes the check in either scale.
        p.cookTemp = 32;
        p.cookFlex = 4;
        p.shakeTime1 = 0;
        p.shakeTime2 = 0;
        p.groupMask = 1;
        p.imageIndex = 0;
        p.enabled = 0;
        p.aifEnabled = 1;
    });
    return std::nullopt;
}

// ---- Groups ----

OperationResult ZornDocument::addGroup()
{
    // A new group goes to the end: with 3 groups it becomes group 4, and undoing the step shows
    // group 3.
    const int next = userGroupCount() + 1;
    if (next > kMaxUserGroups)
        return notice(QStringLiteral("Can not add new group. Max groups count reached!"));
    change(groupText(QStringLiteral("Add"), next), groupFocus(next), groupFocus(next - 1),
           [](Records& r) { ZornGroups_addGroup(r.groups); });
    return std::nullopt;
}

OperationResult ZornDocument::setGroupName(int groupIndex, int language, const QString& storedName)
{
    const GroupNameCheck check = ZornGroups_checkGroupName(*groups_, groupIndex, language, storedName);
    // NoGroup stands for a bad group index as well as a bad language, so the language is tested
    // again to pick the fitting text.
    if (check == GroupNameCheck::NoGroup)
        return validLanguage(language) ? noGroup(groupIndex)
                                       : notice(QStringLiteral("There is no language %1.").arg(language));
    if (check != GroupNameCheck::Accepted)
        return notice(ZornGroups_groupNameMessage(check, storedName));
    change(QStringLiteral("Name of Group %1").arg(groupIndex), groupFocus(groupIndex),
           [&](Records& r) { ZornGroups_setGroupName(r.groups, groupIndex, language, storedName); });
    return std::nullopt;
}

OperationResult ZornDocument::setGroupEnabled(int groupIndex, bool on)
{
    if (groupIndex < 1 || groupIndex > userGroupCount())
        return noGroup(groupIndex);
    change(groupText(on ? QStringLiteral("Switch On") : QStringLiteral("Switch Off"), groupIndex),
           groupFocus(groupIndex), [&](Records& r) { ZornGroups_setGroupEnabled(r.groups, groupIndex, on); });
    return std::nullopt;
}

OperationResult ZornDocument::deleteGroup(int groupIndex)
{
    if (groupIndex < 1 || groupIndex > userGroupCount())
        return noGroup(groupIndex);
    // Read before the change, because the history text needs the name of a group that is gone
    // afterwards.
    const QString name = oneLine(ZornGroups_groupName(*groups_, groupIndex, 0));
    const QString text = name.isEmpty() ? groupText(QStringLiteral("Delete"), groupIndex)
                                        : groupText(QStringLiteral("Delete"), groupIndex) + QStringLiteral(": ") + name;
    // What is shown afterwards is the group that took its place, or the one before it.
    const int shown = std::max(1, std::min(groupIndex, userGroupCount() - 1));
    // With 4 groups, deleting 2 shows 2 and deleting 4 shows 3; deleting the only group gives 1,
    // never 0. Undo shows the restored group instead.
    change(text, groupFocus(shown), groupFocus(groupIndex), [&](Records& r) { ZornGroups_deleteGroup(r.library, r.groups, groupIndex); });
    return std::nullopt;
}

// Sets a stored group count of kGroupIndexCount or more back to 0 and returns true; a smaller
// count is left alone and gives false.
bool ZornDocument::correctGroupCount()
{
    if (groups_->groupCount < kGroupIndexCount)
        return false;
    change(QStringLiteral("Group Count"), groupFocus(1), [](Records& r) { r.groups.groupCount = 0; });
    return true;
}

OperationResult ZornDocument::setMember(int slot, int groupIndex, bool member)
{
    if (!validSlot(slot))
        return noProduct(slot);
    if (groupIndex < 1 || groupIndex > userGroupCount())
        return noGroup(groupIndex);
    // Keeps the rule that setProductEnabled sets up, that a disabled product is in no user group.
    if (product(slot).enabled == 0)
        return notice(QStringLiteral("Product %1 is disabled: only an enabled product can be put into "
                                     "a group or taken out of one.")
                          .arg(slot + 1));
    const QString text = QStringLiteral("%1 product %2 %3 Group %4")
                             .arg(member ? QStringLiteral("Put") : QStringLiteral("Take"))
                             .arg(slot + 1)
                             .arg(member ? QStringLiteral("into") : QStringLiteral("out of"))
                             .arg(groupIndex);
    change(text, groupFocus(groupIndex), [&](Records& r) {
        uint8_t& mask = r.library.products[slot].groupMask;
        // Each group has the bit of its index: putting a product with mask 1 into group 2 gives 5,
        // taking it out gives 1 again. Bit 0 is out of reach because groupIndex is at least 1.
        mask = member ? uint8_t(mask | (1u << groupIndex)) : uint8_t(mask & ~(1u << groupIndex));
    });
    return std::nullopt;
}

// ---- Lanes ----

OperationResult ZornDocument::chooseLane(int row, int lane, uint8_t value)
{
    // Row 0, the all-recipes row, is valid here even when there are no user groups.
    if (row < 0 || row > userGroupCount())
        return noGroup(row);
    if (lane < 1 || lane > kLaneCount)
        return notice(QStringLiteral("There is no lane %1.").arg(lane));
    // 0 empties the lane and is always allowed. Any other value is a slot plus 1, so 5 asks for
    // slot 4; the upper bound is tested first so that the eligibility check gets an existing slot.
    if (value != 0 && !(value <= kProductCount && ZornGroups_isEligible(*library_, row, value - 1)))
        return notice(QStringLiteral("Lane %1 does not offer product %2.").arg(lane).arg(value));
    ChangeFocus focus;
    focus.area = ChangeFocus::Area::Lanes;
    focus.laneRow = row;
    const QString where = row == 0 ? QStringLiteral("ALL RECIPE") : QStringLiteral("Group %1").arg(row);
    // Lanes are numbered from 1 for the user but stored from 0, hence lane - 1.
    change(QStringLiteral("Lane %1 of %2").arg(lane).arg(where), focus,
           [&](Records& r) { r.library.lanes.laneProducts[row][lane - 1] = value; });
    return std::nullopt;
}

// ---- Pictures ----

OperationResult ZornDocument::addPictures(const QList<QImage>& pictures, int* added)
{
    // Set before the first return, so the caller reads 0 and not an old number when nothing is
    // added.
    if (added)
        *added = 0;
    if (pictures.isEmpty())
        return std::nullopt;
    if (images_.isFull())
        return notice(QStringLiteral("Images list is full"));
    int taken = 0;
    ChangeFocus focus;
    focus.area = ChangeFocus::Area::Pictures;
    const int room = ProductImageList::kCapacity - images_.count();
    // Used for the history text only. With 10 pictures in the list and room for 3 more, the text
    // reads "Add Images 10 to 12", because the first new index equals the present count.
    const int count = std::min(room, int(pictures.size()));
    change(count == 1 ? QStringLiteral("Add Image %1").arg(images_.count())
                      : QStringLiteral("Add Images %1 to %2").arg(images_.count()).arg(images_.count() + count - 1),
           focus, [&](Records& r) {
               // A picture that the list does not take is passed over and not counted, and the
               // loop goes on with the next.
               for (const QImage& picture : pictures)
                   if (r.images.add(picture))
                       ++taken;
           });
    // The call succeeds even when fewer pictures were taken than given; the caller learns the
    // difference from this number alone.
    if (added)
        *added = taken;
    return std::nullopt;
}

OperationResult ZornDocument::deletePicture(int index)
{
    // Picture 0 has to stay, since deleteProduct and correctImageIndex set products back to it.
    if (index <= 0 || index >= images_.count())
        return notice(QStringLiteral("Image %1 can not be deleted.").arg(index));
    // A picture in use is refused before any step is made, so deleting never leaves a product
    // without its picture.
    if (ZornImages_isImageUsed(*library_, index))
        return Refused{ QStringLiteral("Can not delete Image. Image is used in product(s)"), RefusalKind::Message,
                        QStringLiteral("delete...") };
    ChangeFocus focus;
    focus.area = ChangeFocus::Area::Pictures;
    change(QStringLiteral("Delete Image %1").arg(index), focus,
           [&](Records& r) { ZornImages_removeImage(r.library, r.images, index); });
    return std::nullopt;
}
