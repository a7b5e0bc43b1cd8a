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
    GroupNameEditor // the group name box
};

// Liberation Sans stands in for the faces the layout was drawn with; it has
// their metrics, so texts fit the designed boxes.
QFont fontFor(FontRole role);

namespace Looks {
// Bordered, bold, left-aligned and vertically centred; ellipsis when too long.
void styleCaption(QLabel* label);
// Bordered, bold, centred: page banners and list titles.
void styleBanner(QLabel* label);
// Bordered, light steel blue, centred, regular.
void styleValueLabel(QLabel* label);
} // namespace Looks
