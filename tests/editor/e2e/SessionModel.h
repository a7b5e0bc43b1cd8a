// What the editor should hold and say after each user action of a session: the
// menu as a user would find it in a saved file, the window state that decides
// what an action does, and the message boxes an action raises, in order.
// Written from the editor's rules, not from its code: each rule has one place.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>
#include <utility>

namespace session {

inline constexpr int kProducts = 40;
inline constexpr int kLanguages = 10;
inline constexpr int kGroupRows = 8;   // the all-recipes group and seven user groups
inline constexpr int kLanes = 24;

enum class Field { Name, CookTemp, CookTime, CookFlex, ShakeTime1, ShakeTime2, HoldTime, InstantOn, FilterCount };
enum class Page { Products, Groups, Lanes };

QString fieldName(Field field);
bool isTime(Field field);
bool isNumber(Field field);

// A message box the editor must show, with the key that answers it.
struct Box {
    QString caption;   // the window title: "Warning", " " for none, "Delete...", ...
    QString text;      // what it says, word for word (a question's detail on a line of its own)
    QString answer;    // xdotool key name
    bool saveDialog = false;   // the Save As file dialog, answered with a path
};

// Whether a name box takes the character at all, whatever the language: the
// printable ASCII, Cyrillic, hiragana, katakana and the CJK ideographs.
bool nameTakes(QChar c);

struct ProductValues {
    std::array<QString, kLanguages> names;
    int holdTime = 0, cookTime = 0, cookTemp = 32, cookFlex = 4, shakeTime1 = 0, shakeTime2 = 0;
    int groupMask = 0, imageIndex = 0, enabled = 0, aifEnabled = 1, instantOnTime = 0, filterCount = 0;
    int& field(Field field);
    bool operator==(const ProductValues&) const = default;
    int field(Field which) const { return const_cast<ProductValues*>(this)->field(which); }
};

enum class Answer { Yes, No, Cancel };

class Model {
public:
    Model();   // the built-in default menu as start-up leaves it, no startup file

    // ---- the document ----
    std::array<ProductValues, kProducts> products;
    int temperatureScale = 1;
    int imageCount = 17;
    int groupCount = 3;
    std::array<int, kGroupRows> groupEnabled{};
    std::array<std::array<QString, kGroupRows>, kLanguages> groupNames;   // [language][group]
    std::array<std::array<int, kLanes>, kGroupRows> lanes{};
    bool hasFile = false;

    // ---- window state ----
    Page page = Page::Products;
    int currentProduct = 0;
    int language = 0;
    bool productEnabledRadio = true, aifEnabledRadio = true, groupOnRadio = false;
    int currentGroup = 0;
    int selectLaneGroup = 0;
    int laneGroupPosition = -1;      // the entry chosen in the lanes page's group list
    int laneLanguagePosition = -1;   // the entry chosen in the lanes page's language list

    // The open value editor of the products page: its field, the product it was
    // opened for, and what the user has typed into it so far.
    struct OpenEditor {
        Field field;
        int slot;
        int value = 0;    // numbers: as typed (clamped when read); times: seconds
        QString name;     // the name editor's text
    };
    std::optional<OpenEditor> editor;
    // The group name box while it has the focus, with its text.
    std::optional<QString> nameBox;

    // Message boxes raised since the driver last took them.
    QList<Box> boxes;
    QList<Box> takeBoxes();

    // ---- derived facts the actions need ----
    QList<int> eligible(int laneRow) const;   // slots a lane of that row may hold
    int shownLaneRow() const;                 // the lane-table row the lanes page shows
    int nameLineLimit() const;                // product name: characters per line
    int groupNameLimit() const;               // group name box: characters
    // The ends of the number editor for a field: what can be typed at all.
    static std::pair<int, int> editorEnds(Field field);

    // ---- user actions: each commits what the action commits, then acts ----
    void openEditor(Field field);                  // click on a value label
    void typeInEditor(int value, const QString& name = QString());
    // The name editor just opened (its text all selected): a first line, Enter, a second line.
    void typeNameLines(const QString& first, const QString& second);
    // Ctrl+V or Shift+Insert in the open editor just opened (a name: all selected),
    // with clip on the clipboard.
    void pasteInEditor(const QString& clip);
    // The same in the group name box, its text all selected.
    void pasteInNameBox(const QString& clip);
    bool commitEditor();                           // the editor loses the focus
    void commitPending();                          // whatever an action outside the editors commits
    void openMenuBar();                            // commits what is pending
    void clickProductRow(int slot);
    void clickProductRadio(bool enabled);
    void clickAifRadio(bool enabled);
    void chooseProductLanguage(int language);
    void openGroupsPage();
    void openLanesPageFromProducts();
    void openLanesPageFromGroups();
    void openProductsPage();
    void clickGroupRow(int row);
    void clickGroupOnOff(bool on);
    void tickMember(int slot);
    void addGroup();
    void typeGroupName(const QString& text);
    void enterInNameBox();
    void deleteGroup(Answer answer);
    void chooseGroupLanguage(int language);
    void chooseLaneGroup(int position);
    void chooseLaneLanguage(int position);
    void chooseLane(int lane, int position);
    // Edit > Undo and Redo once what was pending is committed: the menu as it
    // was before (or after) the step, and the page that shows what the step
    // changed, shown without writing anything back.
    void undo();
    void redo();
    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < history_.size(); }
    // File > Save As once the menu bar has committed; true when a file is written.
    bool saveAs();
    // The close box; true when the editor ends (and whether it wrote a file).
    bool close(Answer answer, bool& wroteFile);

    // The menu as cbrtool info --json prints a file holding it: only the parts
    // that the editor decides.
    QJsonObject expectedFile() const;
    // What the last save wrote, taken at the moment of writing.
    QJsonObject written;
    // Whether the edit that an action outside the editors commits would be refused.
    bool commitWouldRaiseBox() const;
    // How many saves told of lanes on a disabled product.
    int lanesNotices = 0;

private:
    // ---- history: every change of the menu is one step ----
    struct Menu {
        std::array<ProductValues, kProducts> products;
        int temperatureScale, imageCount, groupCount;
        std::array<int, kGroupRows> groupEnabled;
        std::array<std::array<QString, kGroupRows>, kLanguages> groupNames;
        std::array<std::array<int, kLanes>, kGroupRows> lanes;
        bool operator==(const Menu&) const = default;
    };
    // Where a step is shown: a product, a group, a lane row, or the page on show.
    struct Focus {
        enum Area { Product, Group, Lanes, Shown } area;
        int item = 0;
    };
    struct Step {
        Menu before, after;
        Focus focus, undoFocus;
    };
    std::vector<std::shared_ptr<const Step>> history_;
    size_t done_ = 0;
    bool following_ = false;   // an undo or a redo is being shown: nothing is written back
    Menu menu() const;
    void setMenu(const Menu& menu);
    // Runs change; when it changed the menu, that is one step.
    template <typename Change> void step(Focus focus, Focus undoFocus, Change change);
    template <typename Change> void step(Focus focus, Change change) { step(focus, focus, change); }
    void follow(const Focus& focus);

    // One place per rule.
    std::optional<QString> refusal(Field field, int value) const;
    void store(Field field, int slot, int value, const QString& name);
    bool readEditor();
    bool saveGroupName(const QString& text);
    void showProduct();
    void writeProductRadio(bool enabled);
    void writeAifRadio(bool enabled);
    void setGroupsView();
    void loadSelectedGroup();
    void setGroupOnOff(bool on);
    void loadSelectionFields();
    void laneGroupChanged(int position);
    void selectLaneGroupPosition(int position);
    void selectLaneLanguagePosition(int position);
    void openLanesPage();
    void correctBeforeSaving();
    void completeLanes();
    bool checkBeforeSaving();
    bool anyGroupNameEmpty();
    void showCorrections();
    bool saveMenuFile();
    void fileWritten();   // what the file holds, and the notice of lanes on a disabled product
    void say(const QString& caption, const QString& text, const QString& answer = QStringLiteral("Return"));
};

} // namespace session
