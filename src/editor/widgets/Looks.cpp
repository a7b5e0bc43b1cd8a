// Fonts by role and label looks.
#include "widgets/Looks.h"

#include <QLabel>
#include <QPalette>

// Turns a role into a font and dresses labels with fonts, frames and colours. fontFor gives every
// role the same family list and varies only size and weight. The label functions all go through
// styleBordered for font, one-pixel box and alignment; the value look then adds its background on
// top.
const QStringList& windowFontFamilies()
{
    static const QStringList families{
        QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
        QStringLiteral("Droid Sans Fallback"), QStringLiteral("Unifont"),
    };
    return families;
}

QFont fontFor(FontRole role)
{
    QFont font;
    font.setFamilies(windowFontFamilies());
    font.setStyleHint(QFont::SansSerif);
    switch (role) {
    case FontRole::Caption:
    case FontRole::Control:
    case FontRole::NameEditor:
        font.setPointSizeF(8.25);
        font.setBold(true);
        break;
    case FontRole::Value:
    case FontRole::Grid:
        font.setPointSizeF(8.25);
        break;
    case FontRole::DropDown:
        font.setPointSizeF(9.75);
        break;
    case FontRole::GroupNameEditor:
        font.setPointSizeF(9.75);
        font.setBold(true);
        break;
    case FontRole::Window:
        font.setPointSizeF(8.25); // the size of the values and grids, drawn with the same face
        break;
    case FontRole::AboutTitle:
        font.setPointSizeF(15.75);
        break;
    case FontRole::AboutText:
        font.setPointSizeF(9.75);
        break;
    }
    return font;
}

namespace Looks {

static void styleBordered(QLabel* label, FontRole role, Qt::Alignment alignment)
{
    label->setFont(fontFor(role));
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(alignment);
    // Left to itself, QLabel guesses the format, and a text that looks like markup would be
    // rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
}

void styleCaption(QLabel* label)
{
    styleBordered(label, FontRole::Caption, Qt::AlignLeft | Qt::AlignVCenter);
}

void styleBanner(QLabel* label)
{
    styleBordered(label, FontRole::Caption, Qt::AlignCenter);
}

void styleValueLabel(QLabel* label)
{
    styleBordered(label, FontRole::Value, Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0xB0, 0xC4, 0xDE)); // light steel blue
    label->setPalette(palette);
    // A child label does not paint its own background by default; without this the Window colour
    // set above would not show.
    label->setAutoFillBackground(true);
}

} // namespace Looks
