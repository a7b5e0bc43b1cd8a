// A random session of user actions on the built editor on a real X server with
// a window manager: from a seed, clicks, typed values, pages, groups, lanes,
// the menu bar, Save As and the close box, through xdotool. A model of the
// editor's rules (SessionModel) predicts every message box and every stored
// value; after each save the file, read with cbrtool info --json, must equal
// the model field by field.
//
// random_session EDITOR CBRTOOL SEED ACTIONS; DISPLAY names the X server.
#include "SessionModel.h"
#include "X11Session.h"

#include "app/frmMain.h"
#include "groups/GroupsPage.h"
#include "groups/LanesPage.h"
#include "products/ProductsPage.h"
#include "widgets/CustomTextBox.h"
#include "widgets/Labels.h"
#include "widgets/ListControls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <iterator>
#include <random>

using namespace x11;
using session::Answer;
using session::Box;
using session::Field;
using session::Model;
using session::Page;

namespace {

// Every kind of action the session takes; a short run must take each at least once.
enum Kind {
    EditNumber, EditNumberMinus, EditNumberOutside, EditTimeColons, EditTimeDigits, EditTimeOverSelection, EditName,
    EditNameDuplicate, Tab, Enter, ProductRow, ProductRadio, AifRadio, ProductLanguage, MenuMouse, MenuAlt,
    LinkGroups, LinkLanesFromProducts, LinkLanesFromGroups, LinkProducts, GroupAdd, GroupName, GroupNameRefused,
    GroupEnter, GroupRow, GroupOnOff, MemberTick, GroupDelete, GroupLanguage, LaneGroup, LaneLanguage, LaneChoice,
    SaveAs, CloseBoxCancel, UndoKey, RedoKey, UndoMenu, RedoMenu, WheelOverList, EditTimeOverEnd, NameTwoLines,
    GroupNameTwoLines, PasteName, PasteGroupName, PasteTime, KindCount
};
const char* const kKindNames[] = {
    "edit number", "edit number with a minus", "edit number outside the editor's ends", "edit time with colons",
    "edit time digits only", "edit time over a selection", "edit name", "edit name to a duplicate", "Tab", "Enter",
    "product row", "product enabled radio", "AIF radio", "product language", "menu bar by mouse", "menu bar by Alt",
    "Menu Groups link", "Lane Products link (products)", "Lane Products link (groups)", "Menu Products link",
    "Add Group", "group name", "group name refused", "Enter in the group name box", "group row", "Group ON/OFF",
    "member tick", "Delete Group", "group language", "lane group", "lane language", "lane choice", "Save As",
    "close box, Cancel", "Ctrl+Z", "Ctrl+Shift+Z or Ctrl+Y", "Edit > Undo", "Edit > Redo",
    "wheel over a list without the focus", "edit time with a field past its end", "two-line product name",
    "group name, Enter, more typing", "paste into the name editor", "paste into the group name box",
    "paste into the time editor",
};
static_assert(std::size(kKindNames) == KindCount);

// The characters the two-line names and the pastes draw on, by script. The
// kana and the Cyrillic letters get keys of their own before the editor starts
// (a test X server has keys for 36 more characters).
const QString kLatin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
const QString kKana = QStringLiteral("アイウエオカキクケコサシスセソタチツテトナマラン");
const QString kCyrillic = QStringLiteral("БГДЖЗИЛПФЦЧЯ");
// Characters no name box takes, in pastes only.
const QString kRefused = QStringLiteral("\u00C9\u00E9\t\u03A9\u3002\uFF21\u00A0");

const Field kFields[] = { Field::Name,       Field::CookTemp,   Field::CookTime, Field::CookFlex,   Field::ShakeTime1,
                          Field::ShakeTime2, Field::HoldTime,   Field::InstantOn, Field::FilterCount };

// Where the editor's controls stand, in window coordinates, from the twin.
struct Layout {
    QMap<Field, QPoint> valueLabels;
    QPoint productRows[40], productEnabled, productDisabled, aifEnabled, aifDisabled, inputLanguage, menuGroupsLink,
        laneLinkProducts, fileMenu, editMenu;
    QPoint addGroup, deleteGroup, groupName, groupRows[7], groupOn, groupOff, groupLanguage, memberRows[40],
        laneLinkGroups;
    QPoint laneGroup, laneLanguage, lanes[24], menuProductsLink;
    // Inside the name editor and the group name box, near their top: a click
    // there ends a notice under the cursor and changes nothing else.
    QPoint nameEditorTop, groupNameTop;

    explicit Layout(frmMain& twin)
    {
        ElidedLabel* const labels[] = { twin.pnlMenuProducts->txtProductName, twin.pnlMenuProducts->txtCookTemp,    twin.pnlMenuProducts->txtCookTime,
                                        twin.pnlMenuProducts->txtCookFlex,    twin.pnlMenuProducts->txtShakeTime1,  twin.pnlMenuProducts->txtShakeTime2,
                                        twin.pnlMenuProducts->txtHoldTime,    twin.pnlMenuProducts->txtInstantOn,   twin.pnlMenuProducts->txtFilterCount };
        for (int n = 0; n < 9; ++n)
            valueLabels[kFields[n]] = centreOf(twin, labels[n]);
        const int nameColumn = twin.pnlMenuProducts->dgvMenuItems->columnCount() - 1;
        for (int row = 0; row < 40; ++row)
            productRows[row] = cellCentre(twin, twin.pnlMenuProducts->dgvMenuItems, row, nameColumn);
        ElidedLabel* const nameLabel = twin.pnlMenuProducts->txtProductName;
        nameEditorTop = nameLabel->mapTo(&twin, QPoint(nameLabel->width() / 2, 4));
        productEnabled = centreOf(twin, twin.pnlMenuProducts->rbProductEnabled);
        productDisabled = centreOf(twin, twin.pnlMenuProducts->rbProductDisabled);
        aifEnabled = centreOf(twin, twin.pnlMenuProducts->rbAIFEnabled);
        aifDisabled = centreOf(twin, twin.pnlMenuProducts->rbAIFDisabled);
        inputLanguage = centreOf(twin, twin.pnlMenuProducts->cbInputLanguage);
        menuGroupsLink = linkCentre(twin, twin.pnlMenuProducts->lblMenuGroups);
        laneLinkProducts = linkCentre(twin, twin.pnlMenuProducts->linkLabel2);
        fileMenu = twin.msMain->mapTo(&twin, twin.msMain->actionGeometry(twin.msiFile->menuAction()).center());
        editMenu = twin.msMain->mapTo(&twin, twin.msMain->actionGeometry(twin.msiEdit->menuAction()).center());

        twin.lblMenuGroups_LinkClicked();
        QCoreApplication::processEvents();
        addGroup = centreOf(twin, twin.pnlMenuGroups->btnAddGroup);
        deleteGroup = centreOf(twin, twin.pnlMenuGroups->btnDeleteGroup);
        groupName = centreOf(twin, twin.pnlMenuGroups->txtGroupName);
        const QWidget* const nameBox = twin.pnlMenuGroups->txtGroupName;
        groupNameTop = nameBox->mapTo(&twin, QPoint(nameBox->width() / 4, 3));
        const QPoint firstGroup = cellCentre(twin, twin.pnlMenuGroups->dgvMenuGroups, 0, twin.pnlMenuGroups->dgvMenuGroups->columnCount() - 1);
        for (int row = 0; row < 7; ++row)
            groupRows[row] = firstGroup + QPoint(0, row * ListGrid::kRowHeight);
        groupOn = centreOf(twin, twin.pnlMenuGroups->rbGroupEnabled);
        groupOff = centreOf(twin, twin.pnlMenuGroups->rbGroupDisabled);
        groupLanguage = centreOf(twin, twin.pnlMenuGroups->cbGroupLanguage);
        for (int row = 0; row < 40; ++row)
            memberRows[row] = cellCentre(twin, twin.pnlMenuGroups->dgvMenuGroupProducts, row, twin.pnlMenuGroups->dgvMenuGroupProducts->columnCount() - 1);
        laneLinkGroups = linkCentre(twin, twin.pnlMenuGroups->linkLabel1);

        twin.linkLabel1_LinkClicked();
        QCoreApplication::processEvents();
        laneGroup = centreOf(twin, twin.pnllanes->lanegroup);
        laneLanguage = centreOf(twin, twin.pnllanes->languageselection);
        for (int lane = 0; lane < 24; ++lane)
            lanes[lane] = centreOf(twin, twin.pnllanes->laneLists[lane]);
        menuProductsLink = linkCentre(twin, twin.pnllanes->lblMenuProducts);
    }
};

class Session {
public:
    Session(Driver& driver, const Layout& layout, quint64 seed, int actions, QString folder, QString cbrtool,
            EditorProcess& editor)
        : e(driver), x(driver.x()), at(layout), seed_(seed), actions_(actions), random_(seed), historyRandom_(seed * 7919 + 1),
          extraRandom_(seed * 104729 + 3),
          folder_(std::move(folder)), cbrtool_(std::move(cbrtool)), editor_(editor)
    {
        setFailureHook([this](const QString& what) { report(what); });
    }

    void run()
    {
        clock_.start();
        for (done_ = 0; done_ < actions_; ++done_) {
            // Steps back and forward come between the actions, drawn apart,
            // so that the actions stay as the seed gives them.
            if (historyChance(5) && !m.commitWouldRaiseBox())
                history();
            // So do the names typed in lines, the pastes, from a stream of their own.
            if (!m.commitWouldRaiseBox())
                extra();
            act();
        }
        finish();
        QStringList missing;
        for (int k = 0; k < KindCount; ++k)
            if (!taken_.contains(Kind(k)))
                missing << QLatin1String(kKindNames[k]);
        if (qEnvironmentVariableIsSet("RANDOM_SESSION_LOG"))   // the action list of a passing run too
            for (const QString& line : log_)
                std::fprintf(stderr, "  %s\n", qPrintable(line));
        step(QStringLiteral("%1 actions, %2 files compared, %3 told of lanes on a disabled product, %4 s")
                 .arg(log_.size()).arg(saves_).arg(m.lanesNotices).arg(clock_.elapsed() / 1000.0, 0, 'f', 1));
        if (!missing.isEmpty() && actions_ >= 300)
            fail(QStringLiteral("the session never took: ") + missing.join(QStringLiteral(", ")));
    }

private:
    Driver& e;
    Connection& x;
    const Layout& at;
    quint64 seed_;
    int actions_;
    int done_ = 0;
    std::mt19937_64 random_;
    std::mt19937_64 historyRandom_;
    std::mt19937_64 extraRandom_;
    QString folder_, cbrtool_;
    EditorProcess& editor_;
    Model m;
    QStringList log_;
    QSet<Kind> taken_;
    int saves_ = 0;
    QStringList typedNames_;   // product names typed so far, for duplicates
    QElapsedTimer clock_;

    int pick(int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random_)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T> T pickOf(const QList<T>& list) { return list.at(pick(int(list.size()))); }

    // Now and then an action kind not taken yet is preferred, so that a short
    // session takes every kind; in the last third of the session, mostly.
    bool want(Kind kind) { return !taken_.contains(kind) && chance(3 * done_ >= 2 * actions_ ? 75 : 25); }
    bool historyChance(int percent)
    {
        return int(std::uniform_int_distribution<int>(0, 99)(historyRandom_)) < percent;
    }

    void note(Kind kind, const QString& what)
    {
        taken_.insert(kind);
        noteStep(what);
    }
    // A line of the action list that takes no kind: a kind taken changes
    // which draws of the seed's stream the actions make.
    void noteStep(const QString& what)
    {
        log_ << QStringLiteral("%1. %2").arg(log_.size() + 1).arg(what);
        // RANDOM_SESSION_STATE=1 adds the model's window state to each line of the action list.
        if (qEnvironmentVariableIsSet("RANDOM_SESSION_STATE"))
            log_.last() += QStringLiteral("   [before: page %1, product %2, language %3, groups %4, group %5]")
                               .arg(int(m.page)).arg(m.currentProduct + 1).arg(m.language).arg(m.groupCount).arg(m.currentGroup + 1);
    }

    // ---- message boxes ----

    // Every box the model expects, in order, each answered by its key once it
    // is active; then no other box may be there.
    void answerBoxes(bool editorEnds = false)
    {
        const QList<Box> boxes = m.takeBoxes();
        for (qsizetype n = 0; n < boxes.size(); ++n) {
            const Box& box = boxes[n];
            const QString pattern = u'^' + QRegularExpression::escape(box.caption) + u'$';
            quint32 window = 0;
            x.waitFor([&] { return (window = x.findWindow(pattern)) != 0; },
                      QStringLiteral("the box \"%1\" saying \"%2\" (windows: %3)").arg(box.caption, box.text, windowTitles()),
                      10000);
            x.waitUntilActive(window);
            x.settle(window);
            if (!box.saveDialog) {
                // What the box says, copied by Ctrl+C.
                xdotool({ "key", "--clearmodifiers", "ctrl+c" });
                x.settle(window);
                const QString said = clipboardText();
                if (said != box.text)
                    fail(QStringLiteral("the box \"%1\" says \"%2\", the model \"%3\"").arg(box.caption, said, box.text));
            }
            if (box.saveDialog) {
                const QString path = QDir(folder_).filePath(QStringLiteral("save-%1.cbr").arg(saves_ + 1));
                xdotool({ "type", "--delay", "4", "--", path });
                x.settle(window);
                xdotool({ "key", "--clearmodifiers", "Return" });
                documentFile_ = path;
            } else {
                xdotool({ "key", "--clearmodifiers", box.answer });
            }
            x.waitUntilGone(window);
            if (editorEnds && n == boxes.size() - 1)
                return;
            // The next box may come before the window is active again.
            if (n + 1 < boxes.size())
                continue;
            x.waitUntilActive(e.window());
            e.settle();
        }
        if (!editorEnds)
            noStrayBox();
    }

    QString windowTitles()
    {
        QStringList titles;
        for (quint32 window : x.managedWindows())
            titles << u'"' + x.title(window) + u'"';
        return titles.join(QStringLiteral(", "));
    }

    void noStrayBox()
    {
        for (quint32 window : x.managedWindows())
            if (window != e.window())
                fail(QStringLiteral("a window the model did not expect: 0x%1 \"%2\"").arg(window, 0, 16).arg(x.title(window)));
    }

    // ---- input ----

    void click(const QPoint& point)
    {
        e.click(point);
        answerBoxes();
    }
    void keys(const QStringList& names)
    {
        e.keys(names);
        answerBoxes();
    }
    void type(const QString& text)
    {
        e.type(text);
        answerBoxes();
    }
    // Opens a drop-down list and chooses its entry at position with the keyboard.
    void choose(const QPoint& list, int position)
    {
        e.click(list);
        QStringList names{ "Home" };
        for (int n = 0; n < position; ++n)
            names << "Down";
        names << "Return";
        keys(names);
        lastChosen_ = list;
    }

    // ---- the actions ----

    void act()
    {
        // Only the list chosen by the action just before can have the focus.
        justChosen_ = lastChosen_;
        lastChosen_ = QPoint(-1, -1);
        switch (m.page) {
        case Page::Products: actOnProducts(); break;
        case Page::Groups: actOnGroups(); break;
        case Page::Lanes: actOnLanes(); break;
        }
    }

    // Actions that commit a pending edit whatever the page, refused or not.
    bool actAnywhere()
    {
        const int r = pick(100);
        if (r < 4) {
            menuBar(true);
        } else if (r < 8) {
            menuBar(false);
        } else if (r < 12) {
            saveAs();
        } else if (r < 14 && !nameWouldBeRefused()) {
            closeBox(Answer::Cancel);
        } else {
            return false;
        }
        return true;
    }

    // Steps back or forward, by their keys or the Edit menu. The keys are
    // pressed only where no box is being typed in, which keeps them for its
    // own typing; the menu commits what is being typed first. A kind not
    // taken yet comes first; a step back is often followed by more.
    void history()
    {
        do {
            bool back = !m.canRedo() || historyChance(50);
            if (m.canRedo() && !(taken_.contains(RedoKey) && taken_.contains(RedoMenu)))
                back = false;
            else if (!(taken_.contains(UndoKey) && taken_.contains(UndoMenu)))
                back = true;
            const Kind key = back ? UndoKey : RedoKey, menu = back ? UndoMenu : RedoMenu;
            const bool keysReachTheMenu = m.page != Page::Groups && !m.editor && !m.nameBox;
            const bool byMenu = !keysReachTheMenu
                || (taken_.contains(key) ? !taken_.contains(menu) || historyChance(40) : false);
            if (!historyStep(back, byMenu))
                return;
        } while (historyChance(40) && !m.commitWouldRaiseBox());
    }

    bool historyStep(bool back, bool byMenu)
    {
        if (byMenu) {
            // A disabled item takes no access key and leaves the menu open:
            // only a step that is there once the menu has committed is asked for.
            Model trial = m;
            trial.boxes.clear();
            trial.openMenuBar();
            if (back ? !trial.canUndo() : !trial.canRedo())
                return false;
            const bool mouse = historyChance(50);
            note(back ? UndoMenu : RedoMenu, QStringLiteral("%1, %2").arg(mouse ? "click Edit" : "Alt+E", back ? "U" : "R"));
            m.openMenuBar();
            if (back)
                m.undo();
            else
                m.redo();
            if (mouse)
                e.click(at.editMenu);
            else
                e.keys({ "alt+e" });
            keys({ back ? "u" : "r" });
            return true;
        }
        const QString key = back ? QStringLiteral("ctrl+z") : historyChance(50) ? QStringLiteral("ctrl+shift+z") : QStringLiteral("ctrl+y");
        note(back ? UndoKey : RedoKey, key + (back ? (m.canUndo() ? QString() : u" (nothing to undo)"_qs)
                                                   : (m.canRedo() ? QString() : u" (nothing to redo)"_qs)));
        if (back)
            m.undo();
        else
            m.redo();
        keys({ key });
        return true;
    }

    // ---- names in lines and pastes, drawn from their own stream ----

    int extraPick(int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(extraRandom_)); }
    bool extraChance(int percent) { return extraPick(100) < percent; }
    QString extraText(const QString& letters, int length)
    {
        QString text;
        for (int n = 0; n < length; ++n)
            text += letters.at(extraPick(int(letters.size())));
        return text;
    }

    // Now and then, where the page offers it: a kind not taken yet is drawn
    // more often, most in the last third of the session.
    void extra()
    {
        QList<Kind> offered;
        if (m.page == Page::Products)
            offered << NameTwoLines << PasteName << PasteTime;
        else if (m.page == Page::Groups && m.groupCount >= 1)
            offered << GroupNameTwoLines << PasteGroupName;
        if (offered.isEmpty())
            return;
        QList<Kind> missing;
        for (Kind kind : offered)
            if (!taken_.contains(kind))
                missing << kind;
        const bool late = 3 * done_ >= 2 * actions_;
        if (!extraChance(!missing.isEmpty() ? (late ? 40 : 8) : 5))
            return;
        const QList<Kind>& from = !missing.isEmpty() && extraChance(late ? 90 : 50) ? missing : offered;
        switch (from.at(extraPick(int(from.size())))) {
        case NameTwoLines: nameInTwoLines(); break;
        case GroupNameTwoLines: groupNameInTwoLines(); break;
        case PasteName: pasteIntoName(); break;
        case PasteGroupName: pasteIntoGroupName(); break;
        case PasteTime: pasteIntoTime(); break;
        default: break;
        }
    }

    // Some input language, Katakana often; chosen on the page's own list when
    // it is another than the one in use.
    void chooseSomeLanguage(const QPoint& list, bool products)
    {
        const int r = extraPick(100);
        const int language = r < 30 ? m.language : r < 60 ? 9 : r < 70 ? 7 : r < 80 ? 3 : extraPick(10);
        if (language == m.language)
            return;
        noteStep(QStringLiteral("choose %1 language %2").arg(products ? "input" : "group").arg(language));
        if (products)
            m.chooseProductLanguage(language);
        else
            m.chooseGroupLanguage(language);
        choose(list, language);
    }

    // Letters of the language's script mostly; any script's now and then
    // (every language takes them all).
    const QString& someLetters()
    {
        const int r = extraPick(100);
        if (m.language == 9)
            return r < 80 ? kKana : r < 90 ? kCyrillic : kLatin;
        if (m.language == 7)
            return r < 70 ? kCyrillic : r < 85 ? kKana : kLatin;
        return r < 80 ? kLatin : r < 90 ? kKana : kCyrillic;
    }

    // A product name typed as a first line, Enter and a second line over the
    // name the editor opens with, either line maybe past its limit.
    void nameInTwoLines()
    {
        if (m.editor && m.editor->field == Field::Name)
            return;   // a click on the label would land in the open editor
        chooseSomeLanguage(at.inputLanguage, true);
        const int limit = m.nameLineLimit();
        const QString first = extraText(someLetters(), 1 + extraPick(limit + 2));
        const QString second = extraText(someLetters(), 1 + extraPick(limit + 2));
        note(NameTwoLines, QStringLiteral("click Product Name, type \"%1\", Enter, type \"%2\" (language %3)").arg(first, second).arg(m.language));
        m.openEditor(Field::Name);
        click(at.valueLabels[Field::Name]);
        m.typeNameLines(first, second);
        type(first);
        keys({ "Return" });
        type(second);
    }

    // A group name typed and ended by Enter; what is typed next goes to the
    // group list, which takes no typing.
    void groupNameInTwoLines()
    {
        chooseSomeLanguage(at.groupLanguage, false);
        const int limit = m.groupNameLimit();
        const QString first = extraText(someLetters(), 1 + extraPick(limit + 2));
        const QString second = extraText(someLetters(), 1 + extraPick(5));
        note(GroupNameTwoLines, QStringLiteral("click the group name box, Ctrl+A, type \"%1\", Enter, type \"%2\" (language %3)")
                                    .arg(first, second).arg(m.language));
        typeOverGroupName(first);
        m.enterInNameBox();
        keys({ "Return" });
        type(second);
    }

    // The two paste keys, Ctrl+V and Shift+Insert.
    QString pasteKey() { return extraChance(50) ? QStringLiteral("ctrl+v") : QStringLiteral("shift+Insert"); }

    // A name for the clipboard: one line or two, maybe past a limit, with a
    // third line, or with a character no name takes.
    QString someNameClip(int lineLimit, bool twoLinesTaken)
    {
        const QString& letters = someLetters();
        const int r = extraPick(100);
        if (r < 25)
            return extraText(letters, 1 + extraPick(lineLimit + 2));
        if (r < 45 && twoLinesTaken)
            return extraText(letters, 1 + extraPick(lineLimit)) + (extraChance(30) ? u"\r\n"_qs : u"\n"_qs)
                   + extraText(letters, 1 + extraPick(lineLimit + 1));
        if (r < 60)
            return extraText(letters, 1 + extraPick(4)) + u'\n' + extraText(letters, 1 + extraPick(4)) + u'\n'
                   + extraText(letters, 1 + extraPick(3));
        if (r < 80) {
            QString text = extraText(letters, 2 + extraPick(lineLimit - 1));
            return text.insert(extraPick(int(text.size()) + 1), kRefused.at(extraPick(int(kRefused.size()))));
        }
        if (r < 90)   // spaces around it
            return u' ' + extraText(letters, 1 + extraPick(lineLimit)) + u' ';
        return extraText(kLatin, lineLimit) + u'\n' + extraText(kLatin, lineLimit);   // one more than the box holds
    }

    // A refused paste shows a notice under the cursor; a click inside the box
    // ends it, so that it takes no click of the next action.
    void endNotice(const QPoint& insideTheBox)
    {
        e.click(insideTheBox);
        answerBoxes();
    }

    void pasteIntoName()
    {
        if (m.editor && m.editor->field == Field::Name)
            return;
        const QString clip = someNameClip(m.nameLineLimit(), true);
        const QString key = pasteKey();
        note(PasteName, QStringLiteral("clipboard \"%1\", click Product Name, %2").arg(escaped(clip), key));
        setClipboardText(clip);
        m.openEditor(Field::Name);
        click(at.valueLabels[Field::Name]);
        const QString before = m.editor->name;
        m.pasteInEditor(clip);
        keys({ key });
        if (std::any_of(clip.begin(), clip.end(), [](QChar c) { return c != u'\n' && c != u'\r' && !session::nameTakes(c); }))
            endNotice(at.nameEditorTop);
        log_.last() += m.editor->name == before ? u" (refused)"_qs : QString();
    }

    void pasteIntoGroupName()
    {
        QString clip;
        const int r = extraPick(100);
        if (r < 12)
            clip = m.language == 9 ? QStringLiteral("すべてのレシピ") : m.language == 0 ? QStringLiteral("all recipe") : QStringLiteral("ALLE REZEP");
        else if (r < 24)
            clip = extraText(kKana, 10);   // 30 bytes: more than the field holds
        else if (r < 34 && m.groupCount >= 2)   // another group's name, maybe
            clip = m.groupNames[m.language][1 + extraPick(m.groupCount)];
        if (clip.isEmpty())   // an empty clipboard pastes nothing at all
            clip = someNameClip(m.groupNameLimit(), false);
        const QString key = pasteKey();
        note(PasteGroupName, QStringLiteral("clipboard \"%1\", click the group name box, Ctrl+A, %2").arg(escaped(clip), key));
        setClipboardText(clip);
        if (!m.nameBox)
            m.nameBox = m.groupNames[m.language][m.currentGroup + 1];
        click(at.groupName);
        keys({ "ctrl+a" });
        const QString before = *m.nameBox;
        m.pasteInNameBox(clip);
        keys({ key });
        if (std::any_of(clip.begin(), clip.end(), [](QChar c) { return !session::nameTakes(c); }))
            endNotice(at.groupNameTop);
        log_.last() += *m.nameBox == before ? u" (refused)"_qs : QString();
    }

    void pasteIntoTime()
    {
        static const Field times[] = { Field::CookTime, Field::ShakeTime1, Field::ShakeTime2, Field::HoldTime, Field::InstantOn };
        Field field = times[extraPick(5)];
        while (m.editor && m.editor->field == field)
            field = times[extraPick(5)];
        const int seconds = extraChance(50) ? extraPick(3700) : extraPick(86400);
        const auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
        QString clip;
        const int r = extraPick(100);
        if (r < 30)   // MM:SS, the minutes counting the whole time
            clip = two(seconds / 60) + u':' + two(seconds % 60);
        else if (r < 60)
            clip = two(seconds / 3600) + u':' + two(seconds % 3600 / 60) + u':' + two(seconds % 60);
        else if (r < 68)
            clip = QStringLiteral(" %1:%2\n").arg(two(seconds % 3600 / 60), two(seconds % 60));
        else if (r < 78)   // a field past its end
            clip = QStringLiteral("%1:%2:%3").arg(two(extraPick(24)), two(60 + extraPick(40)), two(extraPick(60)));
        else if (r < 86)
            clip = QStringLiteral("%1:%2").arg(two(extraPick(60)), two(60 + extraPick(40)));
        else if (r < 93)   // digits only
            clip = two(seconds / 3600) + two(seconds % 3600 / 60) + two(seconds % 60);
        else
            clip = extraChance(50) ? QStringLiteral("01:02:03:04") : QStringLiteral("ab:cd");
        const QString key = pasteKey();
        note(PasteTime, QStringLiteral("clipboard \"%1\", click %2, %3").arg(escaped(clip), session::fieldName(field), key));
        setClipboardText(clip);
        m.openEditor(field);
        click(at.valueLabels[field]);
        const int before = m.editor->value;
        m.pasteInEditor(clip);
        keys({ key });
        log_.last() += m.editor->value == before ? u" (nothing taken)"_qs : QStringLiteral(" (taken as %1 s)").arg(m.editor->value);
    }

    static QString escaped(QString text)
    {
        return text.replace(u'\r', u"\\r"_qs).replace(u'\n', u"\\n"_qs).replace(u'\t', u"\\t"_qs);
    }

    void actOnProducts()
    {
        if (actAnywhere())
            return;
        const bool refused = m.commitWouldRaiseBox();
        if (m.editor && (refused || chance(40))) {
            const bool number = session::isNumber(m.editor->field);
            if (number && chance(60)) {
                note(Tab, QStringLiteral("Tab"));
                m.commitEditor();
                keys({ "Tab" });
                return;
            }
            if (m.editor->field != Field::Name && chance(30)) {
                note(Enter, QStringLiteral("Enter (the editor stays open)"));
                keys({ "Return" });
                return;
            }
            if (refused) {
                menuBar(chance(50));
                return;
            }
        }
        int r = pick(100);
        if (want(ProductRadio))
            r = 72;
        else if (want(AifRadio))
            r = 78;
        else if (want(ProductLanguage))
            r = 82;
        if (r < 55) {
            editValue();
        } else if (r < 70) {
            const int slot = chance(70) ? pick(16) : pick(40);
            note(ProductRow, QStringLiteral("click product %1 in the list").arg(slot + 1));
            m.clickProductRow(slot);
            click(at.productRows[slot]);
        } else if (r < 76) {
            const bool on = chance(50);
            note(ProductRadio, on ? QStringLiteral("click Product Enabled") : QStringLiteral("click Product Disabled"));
            m.clickProductRadio(on);
            click(on ? at.productEnabled : at.productDisabled);
        } else if (r < 80) {
            const bool on = chance(50);
            note(AifRadio, on ? QStringLiteral("click AIF Enabled") : QStringLiteral("click AIF Disabled"));
            m.clickAifRadio(on);
            click(on ? at.aifEnabled : at.aifDisabled);
        } else if (r < 86) {
            const int language = chance(50) ? 0 : pick(10);
            note(ProductLanguage, QStringLiteral("choose input language %1").arg(language));
            m.chooseProductLanguage(language);
            choose(at.inputLanguage, language);
        } else if (r < 95) {
            note(LinkGroups, QStringLiteral("click \"Menu Groups\""));
            m.openGroupsPage();
            click(at.menuGroupsLink);
        } else {
            note(LinkLanesFromProducts, QStringLiteral("click \"Lane Products\" on the products page"));
            m.openLanesPageFromProducts();
            click(at.laneLinkProducts);
        }
    }

    QString timeText(int seconds, bool colons) const
    {
        const QString hh = QString::number(seconds / 3600).rightJustified(2, u'0');
        const QString mm = QString::number(seconds % 3600 / 60).rightJustified(2, u'0');
        const QString ss = QString::number(seconds % 60).rightJustified(2, u'0');
        return colons ? hh + u':' + mm + u':' + ss : hh + mm + ss;
    }

    // A time near the field's limits and the product's other times, or any.
    int someTime(Field field)
    {
        const session::ProductValues& p = m.products[m.currentProduct];
        QList<int> near{ 0, 1, 59, 60, 61, 3599, 3600, 3601, 5940, 5941, 600, 601, p.cookTime, p.cookTime - 1,
                         p.cookTime + 1, p.shakeTime1, p.shakeTime1 + 1, p.shakeTime1 - 1, p.shakeTime2,
                         p.shakeTime2 + 1, p.shakeTime1 + p.shakeTime2, p.shakeTime1 + p.shakeTime2 - 1, 210, 30, 45 };
        if (field == Field::ShakeTime1 || field == Field::ShakeTime2)
            near << p.cookTime / 3 << p.cookTime / 2;
        if (chance(15))
            return pick(86400);
        if (chance(20))
            return pick(3700);
        return std::clamp(pickOf(near), 0, 86399);
    }

    void editValue()
    {
        // A click on the label whose editor is open lands in the editor, which lies over it.
        Field field = kFields[pick(9)];
        if (want(EditNumberMinus) || want(EditNumberOutside))
            field = Field::FilterCount;
        if (want(EditNameDuplicate) && typedNames_.size() >= 2)
            field = Field::Name;
        const bool timeWanted = want(EditTimeColons) || want(EditTimeDigits) || want(EditTimeOverSelection);
        if (timeWanted && !session::isTime(field))
            field = chance(50) ? Field::CookTime : Field::HoldTime;
        while (m.editor && m.editor->field == field)
            field = kFields[pick(9)];
        const QString label = session::fieldName(field);
        m.openEditor(field);
        if (field == Field::Name) {
            QString name;
            Kind kind = EditName;
            const QStringList others = [&] {
                QStringList list;
                for (const QString& typed : typedNames_)
                    if (m.products[m.currentProduct].names[m.language] != typed)
                        list << typed;
                return list;
            }();
            if (!others.isEmpty() && (chance(30) || want(EditNameDuplicate))) {
                kind = EditNameDuplicate;
                name = pickOf(others);
            } else if (chance(8)) {
                name.clear();
            } else {
                static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                const int length = 1 + pick(11);
                for (int n = 0; n < length; ++n)
                    name += letters.at(n == 0 ? pick(26) : pick(int(letters.size())));
                name = name.trimmed();
                typedNames_ << name.left(m.nameLineLimit());
            }
            note(kind, QStringLiteral("click %1, type \"%2\"").arg(label, name));
            click(at.valueLabels[field]);
            m.typeInEditor(0, name);
            if (name.isEmpty())
                keys({ "ctrl+a", "BackSpace" });
            else
                type(name);
            return;
        }
        if (session::isNumber(field)) {
            int value = 0;
            Kind kind = EditNumber;
            const int r = want(EditNumberMinus) ? 0 : want(EditNumberOutside) ? 25 : pick(100);
            if (r < 20) {
                kind = EditNumberMinus;
                value = -pick(100);
            } else if (r < 35) {
                kind = EditNumberOutside;
                value = Model::editorEnds(field).second + 1 + pick(9000);
            } else {
                const QList<int> near = field == Field::CookTemp ? QList<int>{ 31, 32, 33, 374, 375, 376, 190, 191, 0, 297, 400, 500, 350 }
                                                                 : QList<int>{ 0, 1, 8, 9, 10, 29, 30, 31, 99, 100 };
                value = chance(30) ? pick(Model::editorEnds(field).second + 1) : pickOf(near);
            }
            const QString text = QString::number(value);
            note(kind, QStringLiteral("click %1, Ctrl+A, type %2").arg(label, text));
            click(at.valueLabels[field]);
            m.typeInEditor(value);
            keys({ "ctrl+a" });
            type(text);
            return;
        }
        if (chance(5) || want(EditTimeOverEnd)) {
            timeOverItsEnd(field, label);
            return;
        }
        const int seconds = someTime(field);
        const int r = !taken_.contains(EditTimeColons) ? 0
                      : !taken_.contains(EditTimeDigits) ? 1
                      : !taken_.contains(EditTimeOverSelection) ? 2
                                                             : pick(3);
        const Kind kind = r == 0 ? EditTimeColons : r == 1 ? EditTimeDigits : EditTimeOverSelection;
        const QString text = timeText(seconds, kind != EditTimeDigits);
        note(kind, QStringLiteral("click %1, %2type %3").arg(label, kind == EditTimeOverSelection ? u"Ctrl+A, "_qs : QString(), text));
        click(at.valueLabels[field]);
        m.typeInEditor(seconds);
        if (kind == EditTimeOverSelection)
            keys({ "ctrl+a" });
        type(text);
    }

    // Types HH:MM:SS with the minutes or the seconds past 59: the digit that
    // would take the field past its end is not taken, so the field keeps its
    // first digit (00:75:00 is 00:07:00).
    void timeOverItsEnd(Field field, const QString& label)
    {
        const int hours = chance(80) ? 0 : pick(24);
        int minutes = pick(60);
        int seconds = pick(60);
        const bool overMinutes = chance(50);
        const int over = 60 + pick(40);
        (overMinutes ? minutes : seconds) = over;
        const auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
        const QString text = two(hours) + u':' + two(minutes) + u':' + two(seconds);
        (overMinutes ? minutes : seconds) = over / 10;
        const int taken = hours * 3600 + minutes * 60 + seconds;
        note(EditTimeOverEnd, QStringLiteral("click %1, type %2 (taken as %3 s)").arg(label, text).arg(taken));
        click(at.valueLabels[field]);
        m.typeInEditor(taken);
        type(text);
    }

    void actOnGroups()
    {
        if (actAnywhere())
            return;
        if (m.nameBox && (m.commitWouldRaiseBox() || chance(40))) {
            note(GroupEnter, QStringLiteral("Enter in the group name box"));
            m.enterInNameBox();
            keys({ "Return" });
            return;
        }
        // A group without a name is mostly chosen and named next.
        int unnamed = 0;
        for (int g = m.groupCount; g >= 1; --g)
            if (m.groupNames[m.language][g].isEmpty())
                unnamed = g;
        int r = pick(100);
        if (unnamed && chance(60)) {
            if (unnamed == m.currentGroup + 1) {
                groupName(false);
                return;
            }
            r = 40;   // its row
        }
        if (want(GroupRow) && m.groupCount >= 2)
            r = 40;
        if (want(GroupDelete) && m.groupCount >= 1)
            r = 75;
        if (r < 12) {
            note(GroupAdd, QStringLiteral("click Add Group"));
            m.addGroup();
            click(at.addGroup);
        } else if (r < 35 && m.groupCount >= 1) {
            groupName(true);
        } else if (r < 44 && m.groupCount >= 1) {
            const int row = unnamed ? unnamed - 1 : pick(m.groupCount);
            note(GroupRow, QStringLiteral("click group %1").arg(row + 1));
            m.clickGroupRow(row);
            click(at.groupRows[row]);
        } else if (r < 50 && m.groupCount >= 1) {
            const bool on = chance(50);
            note(GroupOnOff, on ? QStringLiteral("click Group ON") : QStringLiteral("click Group OFF"));
            m.clickGroupOnOff(on);
            click(on ? at.groupOn : at.groupOff);
        } else if (r < 70) {
            const int slot = chance(70) ? pick(16) : pick(40);
            note(MemberTick, QStringLiteral("click product %1 in the group products").arg(slot + 1));
            m.tickMember(slot);
            click(at.memberRows[slot]);
        } else if (r < 79 && m.groupCount >= 1) {
            const Answer answer = chance(70) ? Answer::Yes : Answer::No;
            note(GroupDelete, QStringLiteral("click Delete Group, answer %1").arg(answer == Answer::Yes ? "Yes" : "No"));
            m.deleteGroup(answer);
            click(at.deleteGroup);
        } else if (r < 88) {
            const int language = chance(50) ? pick(2) : pick(10);
            note(GroupLanguage, QStringLiteral("choose group language %1").arg(language));
            m.chooseGroupLanguage(language);
            choose(at.groupLanguage, language);
        } else {
            note(LinkLanesFromGroups, QStringLiteral("click \"Lane Products\" on the groups page"));
            m.openLanesPageFromGroups();
            click(at.laneLinkGroups);
        }
    }

    void groupName(bool mayBeRefused)
    {
        QString text;
        Kind kind = GroupName;
        const int r = !mayBeRefused ? 99 : want(GroupNameRefused) ? 0 : pick(100);
        QStringList others;
        for (int g = 1; g <= m.groupCount; ++g)
            if (g != m.currentGroup + 1 && !m.groupNames[m.language][g].isEmpty()
                && m.groupNames[m.language][g].size() <= m.groupNameLimit()
                && QRegularExpression(u"^[A-Z0-9]+$"_qs).match(m.groupNames[m.language][g]).hasMatch())
                others << m.groupNames[m.language][g];
        if (r < 10) {
            kind = GroupNameRefused;   // empty
        } else if (r < 22 && m.language == 0) {
            kind = GroupNameRefused;
            text = chance(50) ? QStringLiteral("ALL RECIPE") : QStringLiteral("all recipe");
        } else if (r < 36 && !others.isEmpty()) {
            kind = GroupNameRefused;
            text = pickOf(others);
        } else {
            static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
            const int length = 1 + pick(11);
            for (int n = 0; n < length; ++n)
                text += letters.at(n == 0 ? pick(26) : pick(int(letters.size())));
        }
        note(kind, QStringLiteral("click the group name box, Ctrl+A, type \"%1\"").arg(text));
        typeOverGroupName(text);
    }

    // Clicks the group name box and types text over all it holds.
    void typeOverGroupName(const QString& text)
    {
        if (!m.nameBox)
            m.nameBox = m.groupNames[m.language][m.currentGroup + 1];
        click(at.groupName);
        m.typeGroupName(text);
        keys({ "ctrl+a", "BackSpace" });
        if (!text.isEmpty())
            type(text);
    }

    // ---- the wheel over lists without the focus ----

    QPoint lastChosen_{ -1, -1 };
    QPoint justChosen_{ -1, -1 };

    // Rolls the wheel over a list of the lanes page other than the one just
    // chosen (the one list that may have the focus): nothing changes, so the
    // model is told nothing. False when no list was just chosen.
    bool wheelOverUnfocusedList()
    {
        if (justChosen_.x() < 0)
            return false;
        QList<QPoint> lists{ at.laneGroup, at.laneLanguage };
        for (const QPoint& lane : at.lanes)
            lists << lane;
        lists.removeAll(justChosen_);
        const int which = pick(int(lists.size()));
        const bool down = chance(60);
        const int notches = 1 + pick(3);
        const QPoint place = lists.at(which);
        QString name = place == at.laneGroup ? u"the lane group list"_qs : u"the lanes language list"_qs;
        for (int lane = 0; lane < 24; ++lane)
            if (place == at.lanes[lane])
                name = QStringLiteral("lane %1").arg(lane + 1);
        note(WheelOverList, QStringLiteral("point at %1 (%2,%3), roll the wheel %4 %5 times")
                                .arg(name).arg(lists.at(which).x()).arg(lists.at(which).y())
                                .arg(down ? "down" : "up").arg(notches));
        QStringList arguments{ "mousemove", "--window", QString::number(e.window()), QString::number(lists.at(which).x()),
                               QString::number(lists.at(which).y()) };
        for (int n = 0; n < notches; ++n)
            arguments << "click" << (down ? "5" : "4");
        xdotool(arguments);
        e.settle();
        // The list that has the focus still takes the wheel.
        lastChosen_ = justChosen_;
        return true;
    }

    void actOnLanes()
    {
        if (actAnywhere())
            return;
        if ((chance(5) || want(WheelOverList)) && wheelOverUnfocusedList())
            return;
        int r = pick(100);
        if (want(LaneGroup))
            r = 5;
        else if (want(LaneLanguage))
            r = 20;
        const QList<int> offered = m.eligible(m.shownLaneRow());
        if (r < 15) {
            const int position = pick(m.groupCount + 1);
            note(LaneGroup, QStringLiteral("choose lane group entry %1").arg(position + 1));
            m.chooseLaneGroup(position);
            choose(at.laneGroup, position);
        } else if (r < 25) {
            const int language = chance(50) ? pick(2) : pick(10);
            note(LaneLanguage, QStringLiteral("choose lanes language %1").arg(language));
            m.chooseLaneLanguage(language);
            choose(at.laneLanguage, language);
        } else if (r < 88 && !offered.isEmpty()) {
            const int lane = 1 + pick(24);
            const int position = pick(int(offered.size()));
            note(LaneChoice, QStringLiteral("choose entry %1 (product %2) for lane %3").arg(position + 1).arg(offered[position] + 1).arg(lane));
            m.chooseLane(lane, position);
            choose(at.lanes[lane - 1], position);
        } else {
            note(LinkProducts, QStringLiteral("click \"Menu Products\""));
            m.openProductsPage();
            click(at.menuProductsLink);
        }
    }

    // A name refused by a commit from the menu bar or the closing steps leaves
    // the box showing the stored name, maybe with the focus back in it: the
    // user types a name of their own and presses Enter, so that what follows
    // does not hang on where the focus went.
    void settleNameBox(bool refusedName)
    {
        if (!refusedName || m.page != Page::Groups || m.groupCount == 0)
            return;
        const QString text = QStringLiteral("N%1").arg(log_.size());
        log_.last() += QStringLiteral("; click the group name box, Ctrl+A, type \"%1\", Enter").arg(text);
        typeOverGroupName(text);   // the refusal ended the edit: the box shows the stored name
        m.enterInNameBox();
        keys({ "Return" });
    }
    bool nameWouldBeRefused() const { return m.nameBox && m.commitWouldRaiseBox(); }

    // The File menu opened and closed again, by mouse or by Alt+F.
    void menuBar(bool mouse)
    {
        const bool refusedName = nameWouldBeRefused();
        note(mouse ? MenuMouse : MenuAlt, mouse ? QStringLiteral("click File, Escape") : QStringLiteral("Alt+F, Escape"));
        m.openMenuBar();
        if (mouse)
            click(at.fileMenu);
        else
            keys({ "alt+f" });
        keys({ "Escape", "Escape" });
        settleNameBox(refusedName);
    }

    void saveAs()
    {
        note(SaveAs, QStringLiteral("File > Save As"));
        taken_.insert(SaveAs);
        const bool refusedName = nameWouldBeRefused();
        const bool refused = m.commitWouldRaiseBox();
        m.openMenuBar();
        keys({ "alt+f" });
        if (refused) {   // the menu's opening raised a box: the menu is closed again, nothing saved
            log_.last() += QStringLiteral(" (stopped by the box)");
            keys({ "Escape", "Escape" });
            settleNameBox(refusedName);
            return;
        }
        const bool writes = m.saveAs();
        keys({ "a" });
        if (writes)
            compareFile(QStringLiteral("Save As"));
    }

    void closeBox(Answer answer)
    {
        const bool alt = chance(50);
        note(CloseBoxCancel, QStringLiteral("%1, answer %2").arg(alt ? "Alt+F4" : "click the close box")
                                 .arg(answer == Answer::Yes ? "Yes" : answer == Answer::No ? "No" : "Cancel"));
        bool wrote = false;
        const bool ends = m.close(answer, wrote);
        if (alt) {
            xdotool({ "key", "--clearmodifiers", "alt+F4" });
            answerBoxes(ends);
        } else {
            clickCloseBox(ends);
        }
        if (ends) {
            editor_.waitForNormalEnd();
            if (wrote)
                compareFile(QStringLiteral("the closing save"));
        }
    }

    void clickCloseBox(bool ends)
    {
        const QRect client = x.geometry(e.window());
        const QList<int> frame = x.frameExtents(e.window());   // left, right, top, bottom
        // The close button stands at the right-hand end of the title bar, as high as the bar.
        const int title = frame[2];
        const QPoint button(client.right() + frame[1] - title / 2 + 2, client.top() - title / 2 - 1);
        xdotool({ "mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1" });
        answerBoxes(ends);
    }

    // The session ends with the close box answered Yes: what is pending is
    // committed and the menu written.
    void finish()
    {
        // A refused value first goes through the menu bar; a group name being
        // typed is left to the closing steps to store.
        if (m.commitWouldRaiseBox())
            menuBar(true);
        Model trial = m;
        bool wrote = false;
        closeBox(trial.close(Answer::Yes, wrote) ? Answer::Yes : Answer::No);
        if (editor_.process().state() != QProcess::NotRunning)
            closeBox(Answer::No);
        taken_.insert(CloseBoxCancel);
    }

    // ---- the file ----

    void compareFile(const QString& by)
    {
        ++saves_;
        const QString path = documentFile_;
        x.waitFor([&] { return QFileInfo::exists(path); }, QStringLiteral("%1 to be written").arg(path));
        if (editor_.process().state() != QProcess::NotRunning)
            x.waitFor([&] { return x.title(e.window()).endsWith(QFileInfo(path).fileName()); },
                      QStringLiteral("the title to name %1").arg(QFileInfo(path).fileName()));
        QProcess info;
        info.start(cbrtool_, { QStringLiteral("info"), path, QStringLiteral("--json") });
        if (!info.waitForFinished(20000) || info.exitCode() != 0)
            fail(QStringLiteral("cbrtool info %1 failed: %2").arg(path, QString::fromLocal8Bit(info.readAllStandardError())));
        const QJsonObject file = QJsonDocument::fromJson(info.readAllStandardOutput()).object();
        const QString difference = firstDifference(m.written, file, QString());
        if (!difference.isEmpty())
            fail(QStringLiteral("the file written by %1 (%2) differs from the model: %3").arg(by, path, difference));
    }

    static QString show(const QJsonValue& value)
    {
        if (value.isString())
            return u'"' + value.toString().replace(u'\n', u"\\n"_qs) + u'"';
        if (value.isUndefined())
            return QStringLiteral("(missing)");
        return QString::fromUtf8(QJsonDocument(QJsonArray{ value }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

    // The first field, in the model's order, where the file holds something else.
    static QString firstDifference(const QJsonValue& expected, const QJsonValue& actual, const QString& path)
    {
        if (expected.isObject()) {
            const QJsonObject want = expected.toObject(), have = actual.toObject();
            for (auto it = want.begin(); it != want.end(); ++it) {
                const QString d = firstDifference(it.value(), have.value(it.key()), path + u'.' + it.key());
                if (!d.isEmpty())
                    return d;
            }
            return {};
        }
        if (expected.isArray()) {
            const QJsonArray want = expected.toArray(), have = actual.toArray();
            if (want.size() != have.size())
                return QStringLiteral("%1: %2 entries expected, %3 in the file").arg(path).arg(want.size()).arg(have.size());
            for (qsizetype n = 0; n < want.size(); ++n) {
                const QString d = firstDifference(want[n], have[n], QStringLiteral("%1[%2]").arg(path).arg(n));
                if (!d.isEmpty())
                    return d;
            }
            return {};
        }
        if (expected != actual)
            return QStringLiteral("%1: model %2, file %3").arg(path, show(expected), show(actual));
        return {};
    }

    // ---- the report of a failure ----

    void report(const QString& what)
    {
        // Beside the test program, in the build folder, where it outlives the run.
        const QString shot = QDir(QCoreApplication::applicationDirPath())
                                 .absoluteFilePath(QStringLiteral("random-session-%1.png").arg(seed_));
        const bool shotTaken = x.screenshot(shot);
        std::fprintf(stderr, "\nrandom session: seed %llu, %d actions asked; FAILED at action %lld:\n  %s\n",
                     static_cast<unsigned long long>(seed_), actions_, static_cast<long long>(log_.size()),
                     qPrintable(what));
        std::fprintf(stderr, "actions up to the difference:\n");
        for (const QString& line : log_)
            std::fprintf(stderr, "  %s\n", qPrintable(line));
        std::fprintf(stderr, "rerun: make soak SEED=%llu ACTIONS=%d\n", static_cast<unsigned long long>(seed_),
                     actions_);
        std::fprintf(stderr, "screenshot: %s\n", shotTaken ? qPrintable(shot) : "(could not be taken)");
    }

    QString documentFile_;   // the file the document was last saved to
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const TestPrograms programs =
        programsFrom(argc, argv, QStringLiteral("random_session EDITOR CBRTOOL SEED ACTIONS"), 2);
    const QString cbrtoolPath = programs.cbrtool;
    const quint64 seed = programs.rest.at(0).toULongLong();
    const int actions = programs.rest.at(1).toInt();

    QTemporaryDir work;
    Connection x;
    // Before the editor reads the keyboard map.
    x.mapCharacters(kKana + kCyrillic);
    EditorProcess editor(programs.editor, work.path());
    const quint32 window = waitForMainWindow(x);
    // Tall enough that all 40 rows of both product lists show without scrolling.
    const QSize size(x.geometry(window).width(), 960);
    xdotool({ "windowsize", QString::number(window), QString::number(size.width()), QString::number(size.height()) });
    x.waitFor([&] { return x.geometry(window).size() == size; }, QStringLiteral("the window to take 960 pixels of height"));
    x.settle(window);

    QTemporaryDir twinFolder;
    const std::unique_ptr<frmMain> twin = makeTwin(twinFolder.path(), size);
    const Layout layout(*twin);
    Driver driver(x, window, *twin);

    step(QStringLiteral("seed %1, %2 actions").arg(seed).arg(actions));
    Session(driver, layout, seed, actions, work.path(), cbrtoolPath, editor).run();
    step(QStringLiteral("PASS"));
    return 0;
}
