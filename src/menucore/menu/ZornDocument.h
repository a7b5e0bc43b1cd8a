// The menu being edited: its records and picture list, changed only through typed operations that are undo steps.
#pragma once

#include "images/ProductImageList.h"
#include "menu/MenuRecords.h"
#include "menu/ProductRules.h"
#include "menufile/MenuFile.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

class MessageSink;

ProductLibrary& ZornMenus_getProductsMenu();
ProductGroups_Tag& ZornMenus_getProductGroups();

// How the window shows a refusal: a warning box, a notice box, or a plain
// message box with its own caption.
enum class RefusalKind { Warning, Notice, Message };

// Why an operation changed nothing, in the words the editor shows.
struct Refused {
    QString text;
    RefusalKind kind = RefusalKind::Notice;
    QString caption; // only for RefusalKind::Message
};
// No value: the operation was carried out (or had nothing to change).
using OperationResult = std::optional<Refused>;

// Where a step is seen: the page and the item a window shows it on.
struct ChangeFocus {
    enum class Area { Product, Group, Lanes, Pictures, Menu };
    Area area = Area::Menu;
    int product = -1; // slot, for Product
    int group = -1;   // group index (1 to 7), for Group
    int laneRow = -1; // lane-table row (0 all recipes, 1 to 7 a user group), for Lanes
};

// What one change (an operation, an undo or a redo) did to the records.
struct DocumentChange {
    enum class Cause { Done, Undone, Redone, Replaced };
    Cause cause = Cause::Done;
    ChangeFocus focus;
    QString text;                      // the step's text, e.g. "Cook Temp of product 3"
    QList<int> products;               // slots whose record bytes changed
    bool groups = false;               // the group record changed
    uint8_t laneRows = 0;              // bit r: lane-table row r changed
    bool pictures = false;             // the picture list changed
    bool configuration = false;        // the header or the configuration record changed
};

// The records, the picture list and the history of changes of one menu.
//
// Every operation runs the rules of the records (ProductRules, GroupRules,
// SaveCorrections) and, when it changes any byte, becomes one step of the undo
// stack: undoing it puts back exactly the bytes it changed, however many
// records it touched. An operation that would change nothing adds no step. A
// refused operation changes nothing and answers with the text to show.
class ZornDocument : public QObject {
    Q_OBJECT

public:
    explicit ZornDocument(QObject* parent = nullptr);
    ~ZornDocument() override;

    const ProductLibrary& library() const { return *library_; }
    const ProductGroups_Tag& groups() const { return *groups_; }
    const ProductImageList& images() const { return images_; }
    const Product& product(int slot) const { return library_->products[slot]; }
    uint8_t temperatureScale() const { return library_->configuration.temperatureScale; }
    int userGroupCount() const;

    QUndoStack& undoStack() { return undoStack_; }

    // The document that the process-wide accessors ZornMenus_getProductsMenu
    // and ZornMenus_getProductGroups show: the last one made current, until it
    // is destroyed.
    void makeCurrent();
    static ZornDocument* current();

    // ---- Whole menus: each clears the history ----

    // The built-in default menu: a white picture 0, the 16 default pictures
    // and the default records.
    void loadDefaultMenu();
    // Reads a menu file over the current menu, as the reader does in place.
    // On success the menu read replaces the current one. On failure the
    // current menu stays, unless keepWhatWasRead: then whatever the reader got
    // before it stopped (over the current menu) is taken, as start-up does.
    bool read(const QString& fileName, MessageSink& messages, bool keepWhatWasRead = false);
    // Replaces the whole menu.
    void replace(const ProductLibrary& library, const ProductGroups_Tag& groups, const ProductImageList& images);
    // Start-up's lanes: every lane of the all-recipes group holds product 1.
    void fillAllRecipesLanesWithFirstProduct();

    // ---- Saving: the document itself never changes ----

    // Writes a copy of the menu to fileName (writeMenuFile); the records here
    // keep their bytes, whatever the writer stores into its copy.
    bool write(const QString& fileName, int inputLanguage, MessageSink& messages) const;
    // Writes a copy to a device (writeMenuRecords).
    bool writeRecords(QIODevice& device) const;
    // The corrections before every save, as one step "Save Corrections": names
    // filled in (ZornMenus_fillMissingProductNames) and lanes completed
    // (ZornGroups_completeLanes). Refused, after the corrections, with "Select
    // Product In All Lanes " when a lane of the all-recipes group is empty.
    OperationResult applySaveCorrections();
    // The lane completion alone (ZornGroups_completeLanes), as one step.
    void completeLanes();

    // ---- Products ----

    // A value other than the name (any row of the fields table), checked by
    // its rule against the product's other values; a member without a rule
    // takes what it can hold. Enabled and AIF go as setProductEnabled and
    // setAifEnabled.
    OperationResult setProductValue(int slot, ProductField field, uint32_t value);
    // A name in its stored form (lines separated by LF). Refused when it does
    // not fit its field (warning) or, when not empty, when another slot has it
    // in that language (notice).
    OperationResult setProductName(int slot, int language, const QString& storedName);
    // Enabled 1 or 0; a disabled product belongs to no user group (groupMask 1).
    OperationResult setProductEnabled(int slot, bool enabled);
    OperationResult setAifEnabled(int slot, bool enabled);
    // The picture a product shows: a position in the picture list.
    OperationResult chooseProductImage(int slot, int imageIndex);
    // A picture number past the list (read from a file) is corrected to
    // picture 0, as one step. True when it was corrected.
    bool correctImageIndex(int slot);
    // Empties a slot: no names, no times, cook temperature 32, sensitivity 4,
    // in no user group, picture 0, disabled, AIF enabled. The slot's index,
    // instant-on time, filter count and reserved bytes stay, and lanes that
    // name the slot are left alone.
    OperationResult deleteProduct(int slot);

    // ---- Groups ----

    // Appends a user group (OFF, no names). Refused when seven exist.
    OperationResult addGroup();
    OperationResult setGroupName(int groupIndex, int language, const QString& storedName);
    // ON turns every other group OFF.
    OperationResult setGroupEnabled(int groupIndex, bool on);
    // Removes a user group; later groups move down with their names, flags,
    // lane rows and membership bits, all as one step.
    OperationResult deleteGroup(int groupIndex);
    // A group count read from a file that no group list can show (8 or more)
    // is corrected to no user group, as one step. True when it was corrected.
    bool correctGroupCount();
    // Puts an enabled product into user group groupIndex, or takes it out.
    OperationResult setMember(int slot, int groupIndex, bool member);

    // ---- Lanes ----

    // Stores value (a product number, 0 for none) into lane (1 to 24) of
    // lane-table row (0 the all-recipes group, 1 to 7 a user group). Refused
    // unless value is 0 or names a product the lane's list offers.
    OperationResult chooseLane(int row, int lane, uint8_t value);

    // ---- Pictures ----

    // Appends pictures, as many as the list has room for, as one step. The
    // number appended is stored into added when given.
    OperationResult addPictures(const QList<QImage>& pictures, int* added = nullptr);
    // Removes picture index (never picture 0, never one a product shows);
    // products pointing past it are renumbered.
    OperationResult deletePicture(int index);

    // A field as the history's texts name it: its caption on the products
    // page, or its record name where the page shows none.
    static QString fieldCaption(ProductField field);

signals:
    // After every operation that changed bytes, every undo, every redo and
    // every whole-menu replacement.
    void changed(const DocumentChange& change);

private:
    friend class DocumentStep;
    friend ProductLibrary& ZornMenus_getProductsMenu();
    friend ProductGroups_Tag& ZornMenus_getProductGroups();
    struct Records;

    std::unique_ptr<Records> copyOfRecords() const;
    // Runs edit over a copy of the records and, when any byte changed, pushes
    // the difference as one step.
    // The undo focus is where an undo of the step is seen; by default where
    // the step itself is.
    template <typename Edit>
    void change(const QString& text, const ChangeFocus& focus, Edit&& edit)
    {
        change(text, focus, focus, std::forward<Edit>(edit));
    }
    template <typename Edit>
    void change(const QString& text, const ChangeFocus& focus, const ChangeFocus& undoFocus, Edit&& edit);
    void pushStep(const QString& text, const ChangeFocus& focus, const ChangeFocus& undoFocus, const Records& after);
    void announce(DocumentChange change) { emit changed(change); }
    void resetHistory();

    std::unique_ptr<ProductLibrary> library_;
    std::unique_ptr<ProductGroups_Tag> groups_;
    ProductImageList images_;
    QUndoStack undoStack_;
};
