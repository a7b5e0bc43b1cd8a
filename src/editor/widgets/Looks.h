// Fonts by role and the house looks of the window's labels, links and buttons.
#pragma once

#include <QFont>

class QLabel;
class QWidget;

enum class FontRole {
    Caption,        // captions, banners, list titles
    Value,          // value labels of the products page
    Control,        // buttons, radio buttons, links, number and time editors
    DropDown,       // drop-down lists
    Grid,           // list grid cells
    NameEditor,     // the product name editor
    GroupNameEditor, // the group name box
    Window,         // the menu bar, its menus and the message boxes
    AboutTitle,     // the About box's first line
    AboutText       // the About box's second line
};

// Liberation Sans stands in for the faces the layout was drawn with; it has
// their metrics, so texts fit the designed boxes. Every role has the same
// family, so the menu bar, the message boxes and the About box match the
// pages. Characters Liberation Sans lacks come from the faces after it, in
// order: DejaVu Sans (the rest of Cyrillic), Droid Sans Fallback (kana and
// ideographs), Unifont (the few kana and ideographs the others lack).
QFont fontFor(FontRole role);
// The families of every role's font, first the one the window is drawn in.
const QStringList& windowFontFamilies();

namespace Looks {
// Bordered, bold, left-aligned and vertically centred; ellipsis when too long.
void styleCaption(QLabel* label);
// Bordered, bold, centred: page banners and list titles.
void styleBanner(QLabel* label);
// Bordered, light steel blue, centred, regular.
void styleValueLabel(QLabel* label);
} // namespace Looks
