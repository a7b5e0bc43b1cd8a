// Test helpers for the groups and lanes pages: windows on edited menus, the pages reached as the links reach them, typing names.
#pragma once

#include "widgets/Labels.h"
#include "widgets/PageCanvas.h"
#include "editor/app/WindowFixture.h"
#include "menu/GroupRules.h"
#include "widgets/CustomTextBox.h"
#include "text/NameText.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QTest>

#include <memory>

namespace GroupsFixture {

using namespace WindowFixture;

// A shown window started on a file made from the default menu changed by
// edit, so the menu arrives through the reader as a user's file does.
struct EditedWindow {
    StartupFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<frmMain> window;
};

template <class Edit>
std::unique_ptr<EditedWindow> startWith(Edit edit)
{
    auto started = std::make_unique<EditedWindow>();
    auto menu = MenuFileFixture::makeDefaultMenu();
    edit(*menu);
    if (!writeMenu(started->folder.menuPath(), *menu))
        return nullptr;
    started->window = openWindow(started->folder.path(), started->prompts);
    return started->window ? std::move(started) : nullptr;
}

// Offscreen a shown window is active at once; under X the window manager decides.
inline bool activate(frmMain& window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The steps of the products page's "Menu Groups" link.
inline bool openGroupsPage(frmMain& window)
{
    window.pnlMenuProducts->hide();
    window.pnlMenuGroups->setGroupsView();
    window.pnlMenuGroups->show();
    return activate(window);
}

inline void clickLink(LinkLabel* link)
{
    QTest::mouseClick(link, Qt::LeftButton, {}, link->textRect().center());
}

inline void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Types text: ASCII by its keys, anything else as an input method commits
// it, which is how kana and accented letters arrive.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QCoreApplication::sendEvent(widget, &commit);
        }
    }
}

// Clicks into the name box, replaces its text by typing, and leaves the
// focus in the box.
inline bool typeGroupName(frmMain& window, const QString& text)
{
    CustomTextBox* box = window.pnlMenuGroups->txtGroupName;
    QTest::mouseClick(box->viewport(), Qt::LeftButton);
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }, 1000))
        return false;
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
    return box->hasFocus();
}

inline QStringList columnTexts(const ListGrid* grid, int column)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

inline QList<int> boldRows(const ListGrid* grid)
{
    QList<int> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->font().bold())
            rows << row;
    return rows;
}

// Product numbers whose row of the membership list is ticked.
inline QList<int> tickedProducts(const frmMain& window)
{
    QList<int> ticked;
    for (int row = 0; row < window.pnlMenuGroups->dgvMenuGroupProducts->rowCount(); ++row)
        if (window.pnlMenuGroups->dgvMenuGroupProducts->isCellChecked(row, 1))
            ticked << row + 1;
    return ticked;
}

inline QStringList entriesOf(const QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

inline QString groupName(int groupIndex, int language)
{
    return ZornGroups_groupName(ZornMenus_getProductGroups(), groupIndex, language);
}

// A product's name as the lists of both pages show it: on one line.
inline QString productName(int productNumber, int language)
{
    return Utility_convertUtf8ToUnicode(ZornMenus_getProductsMenu().products[productNumber - 1].name[language])
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

inline QByteArray laneRow(int row)
{
    return QByteArray(reinterpret_cast<const char*>(ZornMenus_getProductsMenu().lanes.laneProducts[row]), kLaneCount);
}

// The eight ON/OFF flags, group index 0 first.
inline QByteArray groupFlags()
{
    return QByteArray(reinterpret_cast<const char*>(ZornMenus_getProductGroups().groupEnabled), kGroupIndexCount);
}

} // namespace GroupsFixture
