// The menu document: each kind of step changes what it should, undo puts back exactly the bytes, refusals change nothing.
#include "menu/ZornDocument.h"
#include "menufile/MessageSink.h"
#include "text/NameText.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>

// What a row does before the step, the step, and what it checks after it.
using Prepare = std::function<void(ZornDocument&)>;
using Operation = std::function<OperationResult(ZornDocument&)>;
using Check = std::function<bool(const ZornDocument&)>;
// Registered under these names, which need no normalising.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Check)

namespace {

// Every byte the document holds in memory, the unused image slots aside, and its pictures.
QByteArray bytesOf(const ZornDocument& document)
{
    // The library is read as raw memory in two pieces, up to imageSlots and then the lanes, so a
    // difference in a field that no check names still shows up when two results are compared.
    const auto* library = reinterpret_cast<const char*>(&document.library());
    QByteArray bytes(library, offsetof(ProductLibrary, imageSlots));
    bytes.append(library + offsetof(ProductLibrary, lanes), sizeof(LaneRecord));
    bytes.append(reinterpret_cast<const char*>(&document.groups()), sizeof(ProductGroups_Tag));
    for (const QImage& image : document.images().images())
        bytes.append(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return bytes;
}

QString nameOf(const ZornDocument& document, int slot, int language)
{
    return Utility_convertUtf8ToUnicode(document.product(slot).name[language]);
}

// Group names are indexed by language first and then by group, unlike product names, which sit
// inside their product.
QString groupNameOf(const ZornDocument& document, int group, int language)
{
    // The buffer is one byte longer than the field and zeroed, so a name that fills the whole
    // width still ends in a NUL.
    char field[kGroupNameWidth + 1] = {};
    std::memcpy(field, document.groups().groupName[language][group], kGroupNameWidth);
    return QString::fromUtf8(field);
}

// A new QImage has undefined pixels, so fill() is needed before its bytes can be compared.
// Format_RGB32 reads back with full alpha, which is what qRgb() yields, so pixel() can be compared
// with the colour directly.
QImage filled(QRgb colour)
{
    QImage image(70, 70, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Stands in for the message window: a text is recorded instead of shown, so nothing waits for a
// user and a test can demand that the list stayed empty.
class NoMessages : public MessageSink {
public:
    void showMessage(const QString& text, const QString&, MessageIcon) override { shown << text; }
    QStringList shown;
};

// step() and refusal() call prepare without testing it, and calling an empty std::function throws,
// so rows without preparation need this one.
const Prepare kNothing = [](ZornDocument&) {};

} // namespace

// Two tables drive most of the checks. A row of step_data() goes through step(), which performs,
// undoes and redoes it, and a row of refusal_data() goes through refusal(), which expects an
// untouched document. Rows hold functions instead of values because the operations have different
// arguments. The remaining slots cover sequences: steps that change nothing, the focus sent along
// with a change, and writing and reading files.
class tst_ZornDocument : public QObject {
    Q_OBJECT

private slots:
    void step_data();
    void step();
    void refusal_data();
    void refusal();
    void changeOfNothingIsNoStep();
    void undoFollowsTheChangedItem();
    void savingChangesNothingAndUndoGivesTheSameFile();
    void readingClearsTheHistory();
};

// The default menu: temperature scale Fahrenheit, products 1 to 16 named and
// enabled with pictures 1 to 16, product 1 cooking 165 s at 353 with shake 1
// at 30 s; groups BREAKFAST, LUNCH, CHANGEOVER; 17 pictures; lanes all 0.
void tst_ZornDocument::step_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Check>("check");
    // The last three columns are the expected content of the change signal. Products are slots
    // counted from 0, in the order in which they must be reported.
    QTest::addColumn<QList<int>>("products");
    QTest::addColumn<bool>("groups");
    // A bit mask with bit n for lane row n: 0b1 is the row of all recipes, 0b1110 the rows of
    // groups 1 to 3.
    QTest::addColumn<int>("laneRows");

    // Slots count from 0 and the texts from 1, so slot 2 is "product 3". The lambdas are wrapped
    // in Operation and Check because a row stores the type it is given, and that must match the
    // column.
    QTest::newRow("cook temperature")
        << kNothing << Operation([](ZornDocument& d) { return d.setProductValue(2, ProductField::CookTemp, 350); })
        << "Cook Temp of product 3" << Check([](const ZornDocument& d) { return d.product(2).cookTemp == 350; })
        << QList<int>{ 2 } << false << 0;
    QTest::newRow("hold time")
        << kNothing << Operation([](ZornDocument& d) { return d.setProductValue(0, ProductField::HoldTime, 5940); })
        << "HoldTime of product 1" << Check([](const ZornDocument& d) { return d.product(0).holdTime == 5940; })
        << QList<int>{ 0 } << false << 0;
    // Language 1 is French, and the line feed must be stored as it is.
    QTest::newRow("French name")
        << kNothing << Operation([](ZornDocument& d) { return d.setProductName(5, 1, QStringLiteral("AB\nCD")); })
        << "French Name of product 6"
        << Check([](const ZornDocument& d) {
               const char* field = d.product(5).name[1];
               // Six bytes are the five characters and their NUL. The rest of the field must be
               // zero too, so nothing of the longer or older name may remain behind the new one.
               return std::memcmp(field, "AB\nCD", 6) == 0
                   && std::all_of(field + 6, field + kProductNameWidth, [](char c) { return c == 0; });
           })
        << QList<int>{ 5 } << false << 0;
    // Joining group 2 sets the mask to 0b0100. Disabling leaves 1, which is bit 0 alone: the bits
    // of the user groups start at bit 1.
    QTest::newRow("disable: out of every user group")
        << Prepare([](ZornDocument& d) { d.setMember(0, 2, true); })
        << Operation([](ZornDocument& d) { return d.setProductEnabled(0, false); }) << "Disable product 1"
        << Check([](const ZornDocument& d) { return d.product(0).enabled == 0 && d.product(0).groupMask == 1; })
        << QList<int>{ 0 } << false << 0;
    QTest::newRow("AIF off")
        << kNothing << Operation([](ZornDocument& d) { return d.setAifEnabled(4, false); })
        << "AIF Disabled of product 5" << Check([](const ZornDocument& d) { return d.product(4).aifEnabled == 0; })
        << QList<int>{ 4 } << false << 0;
    QTest::newRow("picture")
        << kNothing << Operation([](ZornDocument& d) { return d.chooseProductImage(0, 9); }) << "Image of product 1"
        << Check([](const ZornDocument& d) { return d.product(0).imageIndex == 9; }) << QList<int>{ 0 } << false << 0;
    // The instant-on time is set to 90 beforehand because deleting must not reset it, and a value
    // set on purpose proves that.
    QTest::newRow("delete product")
        << Prepare([](ZornDocument& d) { d.setProductValue(1, ProductField::InstantOnTime, 90); })
        << Operation([](ZornDocument& d) { return d.deleteProduct(1); }) << "Delete product 2"
        << Check([](const ZornDocument& d) {
               // Deleting gives the slot its empty state, which is not all zeros: cook temperature
               // 32, cook flex 4, mask 1 and AIF on. The instant-on time and the product's own
               // index stay as they were.
               const Product& p = d.product(1);
               return nameOf(d, 1, 0).isEmpty() && nameOf(d, 1, 9).isEmpty() && p.cookTime == 0 && p.cookTemp == 32
                   && p.cookFlex == 4 && p.shakeTime1 == 0 && p.groupMask == 1 && p.imageIndex == 0
                   && p.enabled == 0 && p.aifEnabled == 1 && p.instantOnTime == 90 && p.productIndex == 1;
           })
        << QList<int>{ 1 } << false << 0;
    QTest::newRow("add group")
        << kNothing << Operation([](ZornDocument& d) { return d.addGroup(); }) << "Add Group 4"
        << Check([](const ZornDocument& d) { return d.groups().groupCount == 4 && groupNameOf(d, 4, 0).isEmpty(); })
        << QList<int>{} << true << 0;
    // Just the language 0 name changes; the French name of the group keeps its text.
    QTest::newRow("group name")
        << kNothing << Operation([](ZornDocument& d) { return d.setGroupName(2, 0, QStringLiteral("DINNER")); })
        << "Name of Group 2"
        << Check([](const ZornDocument& d) {
               return groupNameOf(d, 2, 0) == "DINNER" && groupNameOf(d, 2, 1) == "DEJEUNER";
           })
        << QList<int>{} << true << 0;
    // Group 3 is switched on first so that there is something to switch off. Both flags change in
    // a single step, so one undo brings group 3 back.
    QTest::newRow("switch on: the others off")
        << Prepare([](ZornDocument& d) { d.setGroupEnabled(3, true); })
        << Operation([](ZornDocument& d) { return d.setGroupEnabled(1, true); }) << "Switch On Group 1"
        << Check([](const ZornDocument& d) {
               return d.groups().groupEnabled[1] == 1 && d.groups().groupEnabled[3] == 0;
           })
        << QList<int>{} << true << 0;
    // Group 3 takes the place of group 2, so whatever is stored by group number has to follow:
    // name, flag, lane row and mask bit.
    QTest::newRow("delete group: names, flags, lanes and bits move down")
        << Prepare([](ZornDocument& d) {
               d.setGroupEnabled(3, true);
               // Must come before the lane choice below, since a lane of a user group does not
               // offer a product outside that group.
               d.setMember(0, 3, true);  // mask 0b1000
               d.setMember(1, 2, true);  // mask 0b0100, the deleted group
               // Lane and product are numbers counted from 1 here, while setMember() takes a slot.
               // Product 1 is slot 0, and lane 5 is stored at index 4.
               d.chooseLane(3, 5, 1);
           })
        << Operation([](ZornDocument& d) { return d.deleteGroup(2); }) << "Delete Group 2: LUNCH"
        << Check([](const ZornDocument& d) {
               // Product 1 goes from 0b1000 to 0b0100 because its group moved down by one. Product
               // 2 was in the deleted group and ends at 0 instead of inheriting the bit of the
               // group that moved in. Lane row 3 is copied to row 2 and then cleared, hence the
               // changed rows 0b1100.
               return d.groups().groupCount == 2 && groupNameOf(d, 2, 0) == "CHANGEOVER"
                   && groupNameOf(d, 3, 0).isEmpty() && d.groups().groupEnabled[2] == 1
                   && d.groups().groupEnabled[3] == 0 && d.product(0).groupMask == 0b0100
                   && d.product(1).groupMask == 0 && d.library().lanes.laneProducts[2][4] == 1
                   && d.library().lanes.laneProducts[3][4] == 0;
           })
        << QList<int>{ 0, 1 } << true << 0b1100;
    // Group n is bit n of the mask, so group 2 gives 4.
    QTest::newRow("member")
        << kNothing << Operation([](ZornDocument& d) { return d.setMember(6, 2, true); })
        << "Put product 7 into Group 2" << Check([](const ZornDocument& d) { return d.product(6).groupMask == 4; })
        << QList<int>{ 6 } << false << 0;
    // Row 0 is the list of all recipes. Lane 3 is stored at index 2, and the stored value is the
    // product number, not the slot.
    QTest::newRow("lane of all recipes")
        << kNothing << Operation([](ZornDocument& d) { return d.chooseLane(0, 3, 2); }) << "Lane 3 of ALL RECIPE"
        << Check([](const ZornDocument& d) { return d.library().lanes.laneProducts[0][2] == 2; }) << QList<int>{}
        << false << 0b1;
    // Slot 19 lies beyond the sixteen named products, so enabling it creates the case that the
    // name correction has to switch off again.
    QTest::newRow("save corrections: names, then lanes, one step")
        << Prepare([](ZornDocument& d) {
               d.fillAllRecipesLanesWithFirstProduct();
               d.setProductEnabled(19, true); // no name in any language
           })
        << Operation([](ZornDocument& d) { return d.applySaveCorrections(); }) << "Save Corrections"
        << Check([](const ZornDocument& d) {
               // Groups 1 to 3 had neither lanes nor members: product 1 joins each and fills its lanes.
               const auto& lanes = d.library().lanes.laneProducts;
               // Bits 1, 2 and 3 are set for the three existing groups. The range from &lanes[1]
               // to &lanes[4] leaves out row 4, which belongs to no group yet and must stay empty.
               return d.product(19).enabled == 0 && d.product(0).groupMask == 0b1110
                   && std::all_of(&lanes[1], &lanes[4], [](const auto& row) {
                          return std::all_of(row, row + kLaneCount, [](uint8_t v) { return v == 1; });
                      })
                   && lanes[4][0] == 0;
           })
        << QList<int>{ 0, 19 } << false << 0b1110;
    // The default menu has pictures 0 to 16, so the two new ones become 17 and 18. Finding blue at
    // 18 shows that they were added in the order given.
    QTest::newRow("add pictures")
        << kNothing
        << Operation([](ZornDocument& d) { return d.addPictures({ filled(qRgb(255, 0, 0)), filled(qRgb(0, 0, 255)) }); })
        << "Add Images 17 to 18"
        << Check([](const ZornDocument& d) {
               return d.images().count() == 19 && d.images().at(18).pixel(5, 5) == qRgb(0, 0, 255);
           })
        << QList<int>{} << false << 0;
    // Picture 17 can be deleted because no product shows it. Picture 18 moves down to 17, and slot
    // 20, which showed 18, must follow to keep its blue picture.
    QTest::newRow("delete picture: later numbers move down")
        << Prepare([](ZornDocument& d) {
               d.addPictures({ filled(qRgb(255, 0, 0)), filled(qRgb(0, 0, 255)) });
               d.chooseProductImage(20, 18);
           })
        << Operation([](ZornDocument& d) { return d.deletePicture(17); }) << "Delete Image 17"
        << Check([](const ZornDocument& d) {
               return d.images().count() == 18 && d.images().at(17).pixel(5, 5) == qRgb(0, 0, 255)
                   && d.product(20).imageIndex == 17;
           })
        << QList<int>{ 20 } << false << 0;
}

void tst_ZornDocument::step()
{
    QFETCH(Prepare, prepare);
    QFETCH(Operation, operation);
    QFETCH(QString, text);
    QFETCH(Check, check);
    QFETCH(QList<int>, products);
    QFETCH(bool, groups);
    QFETCH(int, laneRows);

    ZornDocument document;
    document.loadDefaultMenu();
    // Runs before the step count, the snapshot and the connection, so the steps and signals of the
    // preparation do not count towards the row.
    prepare(document);
    const int steps = document.undoStack().count();
    const QByteArray before = bytesOf(document);
    QList<DocumentChange> changes;
    connect(&document, &ZornDocument::changed, this, [&](const DocumentChange& c) { changes << c; });

    const OperationResult result = operation(document);
    // An OperationResult holds something only when the operation was refused. The message
    // therefore tests it again before reading the text, which an empty result does not have.
    QVERIFY2(!result, qPrintable(result ? result->text : QString()));
    // Exactly one more entry, even where the row changes several things, so that one undo takes
    // back the whole operation.
    QCOMPARE(document.undoStack().count(), steps + 1);
    QCOMPARE(document.undoStack().undoText(), text);
    QVERIFY(check(document));
    // One signal per step as well: a listener sees the finished state once and not the stages in
    // between.
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).cause, DocumentChange::Cause::Done);
    QCOMPARE(changes.at(0).products, products);
    QCOMPARE(changes.at(0).groups, groups);
    QCOMPARE(int(changes.at(0).laneRows), laneRows);
    const QByteArray after = bytesOf(document);

    document.undoStack().undo();
    // Compares with the snapshot taken after prepare(), so undo must bring back every recorded
    // byte, including values the row's own check does not look at.
    QCOMPARE(bytesOf(document), before);
    QCOMPARE(changes.last().cause, DocumentChange::Cause::Undone);
    QCOMPARE(document.undoStack().redoText(), text);
    document.undoStack().redo();
    // Redo has to arrive at the same bytes as the first run. The row's check alone would let a
    // difference in another field pass.
    QCOMPARE(bytesOf(document), after);
    QCOMPARE(changes.last().cause, DocumentChange::Cause::Redone);
    QVERIFY(check(document));
}

void tst_ZornDocument::refusal_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<RefusalKind>("kind");

    // One above the upper limit of 375. The limits and the unit in the text follow the Fahrenheit
    // scale of the default menu.
    QTest::newRow("cook temperature in Fahrenheit")
        << kNothing << Operation([](ZornDocument& d) { return d.setProductValue(0, ProductField::CookTemp, 376); })
        << QStringLiteral("Value is out of valid range! Valid range is from 32\u00B0F to 375\u00B0F")
        << RefusalKind::Warning;
    // Shake 1 of product 1 is at 30 s, so a cook time of 29 is too short by one second.
    QTest::newRow("cook time below the shakes")
        << kNothing << Operation([](ZornDocument& d) { return d.setProductValue(0, ProductField::CookTime, 29); })
        << "Value is out of valid range! cook time must not be less than\nshake 1 time + shake 2 time"
        << RefusalKind::Warning;
    // Equal is already refused: 30 is well below the cook time of 165 but not more than shake 1 at
    // 30.
    QTest::newRow("shake 2 not above shake 1")
        << kNothing << Operation([](ZornDocument& d) { return d.setProductValue(0, ProductField::ShakeTime2, 30); })
        << "Value is out of valid range! Value must be less than cook time\nand more than shake 1 time"
        << RefusalKind::Warning;
    QTest::newRow("eighth group")
        << Prepare([](ZornDocument& d) {
               // The default menu has three groups, so four more make seven, and the next call is
               // the one refused.
               for (int i = 0; i < 4; ++i)
                   d.addGroup();
           })
        << Operation([](ZornDocument& d) { return d.addGroup(); })
        << "Can not add new group. Max groups count reached!" << RefusalKind::Notice;
    QTest::newRow("group name of another group")
        << kNothing << Operation([](ZornDocument& d) { return d.setGroupName(1, 0, QStringLiteral("LUNCH")); })
        << "Group name is duplicated!" << RefusalKind::Notice;
    QTest::newRow("empty group name")
        << kNothing << Operation([](ZornDocument& d) { return d.setGroupName(1, 0, QString()); })
        << "Group name could not be empty!" << RefusalKind::Notice;
    // Product 3 shows picture 3 in the default menu, so deleting it would leave that product
    // without its picture.
    QTest::newRow("picture a product shows")
        << kNothing << Operation([](ZornDocument& d) { return d.deletePicture(3); })
        << "Can not delete Image. Image is used in product(s)" << RefusalKind::Message;
    // Only products 1 to 16 are enabled by default; slot 30 is product 31.
    QTest::newRow("member while disabled")
        << kNothing << Operation([](ZornDocument& d) { return d.setMember(30, 1, true); })
        << "Product 31 is disabled: only an enabled product can be put into a group or taken out of one."
        << RefusalKind::Notice;
    QTest::newRow("lane of a disabled product")
        << kNothing << Operation([](ZornDocument& d) { return d.chooseLane(0, 1, 31); })
        << "Lane 1 does not offer product 31." << RefusalKind::Notice;
    // Product 1 is enabled but belongs to no user group yet. Unlike the row above, it is refused
    // for its membership and not for its flag.
    QTest::newRow("lane of a product outside the group")
        << kNothing << Operation([](ZornDocument& d) { return d.chooseLane(1, 1, 1); })
        << "Lane 1 does not offer product 1." << RefusalKind::Notice;
}

void tst_ZornDocument::refusal()
{
    QFETCH(Prepare, prepare);
    QFETCH(Operation, operation);
    QFETCH(QString, text);
    QFETCH(RefusalKind, kind);

    ZornDocument document;
    document.loadDefaultMenu();
    prepare(document);
    const int steps = document.undoStack().count();
    const QByteArray before = bytesOf(document);
    const OperationResult result = operation(document);
    // Must come first: a failed QVERIFY leaves the function, so the lines below never read a
    // result that is empty.
    QVERIFY(result);
    QCOMPARE(result->text, text);
    QCOMPARE(result->kind, kind);
    QCOMPARE(document.undoStack().count(), steps);
    // A refusal has to be decided before anything is written; a value stored first and rejected
    // afterwards would show up here.
    QCOMPARE(bytesOf(document), before);
}

void tst_ZornDocument::changeOfNothingIsNoStep()
{
    ZornDocument document;
    document.loadDefaultMenu();
    QSignalSpy changes(&document, &ZornDocument::changed);
    // Each call asks for what is already so: 353 is the present temperature, product 1 is enabled,
    // lane 1 is empty and product 1 is not in group 1. An empty result means accepted, so this is
    // neither a refusal nor a step.
    QVERIFY(!document.setProductValue(0, ProductField::CookTemp, 353));
    QVERIFY(!document.setProductEnabled(0, true));
    QVERIFY(!document.chooseLane(0, 1, 0));
    QVERIFY(!document.setMember(0, 1, false));
    QCOMPARE(document.undoStack().count(), 0);
    QCOMPARE(changes.count(), 0);
}

// A change carries a focus that tells the window what to show. It can differ between doing and
// undoing the same step, as the deletion of the last group shows.
void tst_ZornDocument::undoFollowsTheChangedItem()
{
    ZornDocument document;
    document.loadDefaultMenu();
    QList<DocumentChange> changes;
    connect(&document, &ZornDocument::changed, this, [&](const DocumentChange& c) { changes << c; });
    QVERIFY(!document.deleteGroup(3));
    // Done: the group now last is shown; undone: the deleted one again.
    QCOMPARE(changes.last().focus.area, ChangeFocus::Area::Group);
    QCOMPARE(changes.last().focus.group, 2);
    document.undoStack().undo();
    QCOMPARE(changes.last().focus.group, 3);
    QVERIFY(!document.setProductValue(7, ProductField::CookFlex, 2));
    QCOMPARE(changes.last().focus.area, ChangeFocus::Area::Product);
    QCOMPARE(changes.last().focus.product, 7);
    // That lane is already empty, so this call makes no step. The next one changes row 0, and the
    // focus must name that row.
    QVERIFY(!document.chooseLane(2, 4, 0));
    QVERIFY(!document.chooseLane(0, 4, 5));
    QCOMPARE(changes.last().focus.area, ChangeFocus::Area::Lanes);
    QCOMPARE(changes.last().focus.laneRow, 0);
}

void tst_ZornDocument::savingChangesNothingAndUndoGivesTheSameFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    NoMessages messages;
    ZornDocument document;
    document.loadDefaultMenu();
    document.fillAllRecipesLanesWithFirstProduct();
    // The corrections are applied before the snapshot, so the comparison after write() covers the
    // writing alone.
    QVERIFY(!document.applySaveCorrections());
    const QByteArray before = bytesOf(document);
    const QString a = folder.filePath("a.cbr");
    QVERIFY(document.write(a, 0, messages));
    QCOMPARE(bytesOf(document), before);

    // Four kinds of change, undone, then written again.
    const int steps = document.undoStack().count();
    QVERIFY(!document.setProductValue(0, ProductField::CookTemp, 340));
    QVERIFY(!document.deleteGroup(1));
    QVERIFY(!document.chooseLane(0, 7, 3));
    QVERIFY(!document.addPictures({ filled(qRgb(0, 128, 0)) }));
    QCOMPARE(document.undoStack().count(), steps + 4);
    for (int i = 0; i < 4; ++i)
        document.undoStack().undo();
    const QString b = folder.filePath("b.cbr");
    QVERIFY(document.write(b, 0, messages));
    QFile fileA(a), fileB(b);
    QVERIFY(fileA.open(QIODevice::ReadOnly) && fileB.open(QIODevice::ReadOnly));
    const QByteArray bytesA = fileA.readAll();
    // Equal files show that undo also restores whatever write() takes from the document, and that
    // writing the same state twice gives the same bytes.
    QCOMPARE(fileB.readAll(), bytesA);

    for (int i = 0; i < 4; ++i)
        document.undoStack().redo();
    const QString c = folder.filePath("c.cbr");
    QVERIFY(document.write(c, 0, messages));
    // A fresh document is used, so the values below can only come from the file or the defaults,
    // which differ from them.
    ZornDocument readBack;
    QVERIFY(readBack.read(c, messages));
    QCOMPARE(readBack.product(0).cookTemp, uint16_t(340));
    // Three groups less the deleted one. Below, lane 7 is found at index 6 holding product 3, and
    // 17 pictures plus one make 18.
    QCOMPARE(readBack.groups().groupCount, uint8_t(2));
    QCOMPARE(readBack.library().lanes.laneProducts[0][6], uint8_t(3));
    QCOMPARE(readBack.images().count(), 18);
    QVERIFY(messages.shown.isEmpty());
}

void tst_ZornDocument::readingClearsTheHistory()
{
    QTemporaryDir folder;
    NoMessages messages;
    ZornDocument document;
    document.loadDefaultMenu();
    document.fillAllRecipesLanesWithFirstProduct();
    const QString file = folder.filePath("menu.cbr");
    // Written before the cook flex is changed, so the file holds the default value 9 and reading
    // it can be told apart from the edited value 1.
    QVERIFY(document.write(file, 0, messages));
    QVERIFY(!document.setProductValue(3, ProductField::CookFlex, 1));
    // The count of 1 is the cook flex alone: neither filling the lanes nor writing the file may
    // leave a step behind.
    QCOMPARE(document.undoStack().count(), 1);

    // A file that is not there leaves the menu and its history.
    QVERIFY(!document.read(folder.filePath("missing.cbr"), messages));
    QCOMPARE(document.product(3).cookFlex, uint8_t(1));
    QCOMPARE(document.undoStack().count(), 1);

    QVERIFY(document.read(file, messages));
    QCOMPARE(document.product(3).cookFlex, uint8_t(9));
    // The old steps describe changes to the previous menu. Undoing one on the menu just read would
    // put foreign values into it, so the history must be empty.
    QCOMPARE(document.undoStack().count(), 0);
    QVERIFY(!document.undoStack().canUndo());
}

// Gives the tests a QCoreApplication without a window system, which is enough here because QImage
// needs no GUI application.
QTEST_GUILESS_MAIN(tst_ZornDocument)
#include "tst_zorndocument.moc"
