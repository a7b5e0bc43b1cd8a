// The editing session that the pages are bound to: the one commit path of
// pending edits, a refused action, and pages working on a document without
// a main window.
#include "editor/app/ScriptedPrompts.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "session/EditorSession.h"
#include "widgets/ListControls.h"
#include "menu/ZornDocument.h"

#include <QTest>

namespace {

// A page whose pending edit is refused or taken as told, and that notes
// each commit.
class RecordingEdit : public PendingEdit {
public:
    RecordingEdit(QString name, QStringList& log, EditorSession& session) : name_(std::move(name)), log_(log), session_(session) {}
    bool commitPending(RefusedEdit refused) override
    {
        log_ << name_ + (refused == RefusedEdit::KeepOpen ? QStringLiteral(" keep") : QStringLiteral(" close"));
        // A message box of a commit would run events: a commit asked for
        // meanwhile finds the one under way.
        nestedResult = session_.commitPendingEdit();
        return accept;
    }
    bool accept = true;
    bool nestedResult = false;

private:
    QString name_;
    QStringList& log_;
    EditorSession& session_;
};

} // namespace

class tst_EditorSession : public QObject {
    Q_OBJECT

private slots:
    void everyPendingEditCommitsInOrder_data();
    void everyPendingEditCommitsInOrder();
    void aRefusedActionLastsUntilItsEventsAreDone();
    void lanesPageChoosesALaneOnTheDocumentAlone();
};

void tst_EditorSession::everyPendingEditCommitsInOrder_data()
{
    QTest::addColumn<bool>("firstAccepts");
    QTest::addColumn<bool>("secondAccepts");
    QTest::addColumn<bool>("committed");
    QTest::newRow("both taken") << true << true << true;
    // A refusal in the first does not keep the second from being stored.
    QTest::newRow("first refused") << false << true << false;
    QTest::newRow("second refused") << true << false << false;
}

void tst_EditorSession::everyPendingEditCommitsInOrder()
{
    QFETCH(bool, firstAccepts);
    QFETCH(bool, secondAccepts);
    QFETCH(bool, committed);
    ZornDocument document;
    ScriptedPrompts prompts;
    EditorSession session(document, &prompts);
    QStringList log;
    RecordingEdit products(QStringLiteral("products"), log, session);
    RecordingEdit groups(QStringLiteral("groups"), log, session);
    products.accept = firstAccepts;
    groups.accept = secondAccepts;
    session.addPendingEdit(&products);
    session.addPendingEdit(&groups);

    QCOMPARE(session.commitPendingEdit(RefusedEdit::KeepOpen), committed);
    QCOMPARE(log, QStringList({ QStringLiteral("products keep"), QStringLiteral("groups keep") }));
    // The nested commits ran no page again and were not refusals.
    QVERIFY(products.nestedResult && groups.nestedResult);
    QVERIFY(!session.committing());
    // A refused edit alone does not stop an action: only refuseAction does.
    QVERIFY(session.commitForAction());
    QCOMPARE(log.size(), 4);
}

void tst_EditorSession::aRefusedActionLastsUntilItsEventsAreDone()
{
    ZornDocument document;
    ScriptedPrompts prompts;
    EditorSession session(document, &prompts);
    session.refuseAction();
    // The rest of the refusing click (a release, a list that opened) finds it.
    QVERIFY(session.actionRefused());
    QVERIFY(!session.commitForAction());
    QTRY_VERIFY(!session.actionRefused());
    QVERIFY(session.commitForAction());
}

void tst_EditorSession::lanesPageChoosesALaneOnTheDocumentAlone()
{
    // No main window: the pages need the session and nothing else.
    ZornDocument document;
    document.loadDefaultMenu();
    document.fillAllRecipesLanesWithFirstProduct();
    ScriptedPrompts prompts;
    EditorSession session(document, &prompts);
    GroupsPage groups(session);
    groups.initialize();
    LanesPage lanes(session, groups);
    bool shown = false;
    connect(&lanes, &LanesPage::showRequested, this, [&shown] { shown = true; });

    lanes.openLanesPage();
    QVERIFY(shown);
    // The all-recipes entry, after the default menu's three groups, offers every enabled product.
    QCOMPARE(lanes.lanegroup->currentIndex(), 3);
    QCOMPARE(lanes.lanegroup->currentText(), QStringLiteral("ALL RECIPE"));
    DropDownList* lane7 = lanes.laneLists[6];
    QCOMPARE(lane7->currentIndex(), 0);
    QCOMPARE(document.library().lanes.laneProducts[0][6], uint8_t(1));

    lane7->setCurrentIndex(1);
    QCOMPARE(document.library().lanes.laneProducts[0][6], uint8_t(2));
    QCOMPARE(document.undoStack().undoText(), QStringLiteral("Lane 7 of ALL RECIPE"));
    document.undoStack().undo();
    QCOMPARE(document.library().lanes.laneProducts[0][6], uint8_t(1));
    QVERIFY(prompts.shown.isEmpty());
}

QTEST_MAIN(tst_EditorSession)
#include "tst_editorsession.moc"
