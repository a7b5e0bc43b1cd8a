// Drawing the contact sheet of a menu.
#include "report/ContactSheet.h"

#include "images/ProductImageList.h"
#include "menu/ProductFields.h"
#include "text/NameText.h"
#include "text/TimeValues.h"

#include <QFont>
#include <QPainter>

namespace {

// Paints one menu as a single image: a heading, a grid of product tiles, a table of groups and a
// table of lanes, from top to bottom. ContactSheet_render first works out where the sections lie,
// because the image needs its full height before painting starts. It then lends its one QPainter
// to drawTile for each product and paints both tables itself. Pen, brush and font carry over from
// one step to the next, so a step that needs other settings has to make them first.
constexpr int kColumns = 8;
// Columns times rows, 8 * 5 = 40, must cover kProductCount: tiles wrap by kColumns alone, while
// kRows only reserves the height above the groups.
constexpr int kRows = 5;
// Width and height are the grid's pitch; the tile itself is 8 pixels smaller each way, which
// leaves the gap between neighbours.
constexpr int kTileWidth = 220;
constexpr int kTileHeight = 290;
constexpr int kMargin = 30;
constexpr int kTitleHeight = 70;

QFont font(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    // Pixels rather than points keep the text in step with the rectangles it is drawn in, whatever
    // the device's resolution.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Leaves its last pen, brush and font set in the painter. Positions are relative to tile, which is
// 212 by 282 pixels as called below, and language must be a valid index of product.name.
void drawTile(QPainter& painter, const QRect& tile, const Product& product, int slot, const ProductImageList& images,
              int language, uint8_t temperatureScale)
{
    const bool enabled = product.enabled != 0;
    painter.setPen(QColor(enabled ? 0x40 : 0xB0, enabled ? 0x40 : 0xB0, enabled ? 0x40 : 0xB0));
    painter.setBrush(enabled ? QColor(255, 255, 255) : QColor(238, 238, 238));
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, hence
    // the -1 on both.
    painter.drawRect(tile.adjusted(0, 0, -1, -1));

    const QRect picture(tile.left() + (tile.width() - 140) / 2, tile.top() + 28, 140, 140);
    // An imageIndex at or past the list's count, as with an empty list, gets a hatched square, so
    // at() is called only below the count.
    if (product.imageIndex < images.count())
        painter.drawImage(picture, images.at(product.imageIndex));
    else
        painter.fillRect(picture, Qt::Dense6Pattern);
    painter.setPen(Qt::gray);
    // Without this the drawRect of the frame would fill its rectangle and cover the picture just
    // drawn.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.adjusted(-1, -1, 0, 0));

    painter.setPen(Qt::black);
    painter.setFont(font(17, true));
    painter.drawText(QRect(tile.left() + 8, tile.top() + 4, 60, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(slot + 1));
    painter.setFont(font(12, true));
    painter.setPen(enabled ? QColor(0, 120, 0) : QColor(170, 0, 0));
    painter.drawText(QRect(tile.left() + 60, tile.top() + 4, tile.width() - 68, 22), Qt::AlignRight | Qt::AlignVCenter,
                     enabled ? QStringLiteral("Product Enabled") : QStringLiteral("Product Disabled"));

    painter.setPen(Qt::black);
    painter.setFont(font(13, true));
    const QString name = Utility_convertUtf8ToUnicode(product.name[language]);
    painter.drawText(QRect(tile.left() + 6, picture.bottom() + 4, tile.width() - 12, 34),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);

    painter.setFont(font(11));
    // The page's values under their captions, two to a line; whether the
    // product is enabled is the tile's title.
    QStringList values;
    int shown = 0;
    for (const ProductFieldRow& row : ProductFields_all()) {
        if (!row.isValue() || row.caption.isEmpty() || row.field == ProductField::Enabled
            || row.kind == ProductValueKind::Bits)
            continue;
        const uint32_t value = row.read(product);
        const QString text = row.kind == ProductValueKind::Flag ? (value ? QStringLiteral("yes") : QStringLiteral("no"))
                                                                : ProductFields_shownText(row, value, temperatureScale);
        const QString item = row.caption + QStringLiteral(": ") + text;
        // Even counts open a line and odd ones join it, so last() has an entry to extend: values 0
        // and 1 share the first line, value 2 starts the second.
        if (shown++ % 2 == 0)
            values.append(item);
        else
            values.last() += QStringLiteral("   ") + item;
    }
    // QRect::bottom() is top + height - 1, so the picture ends 167 pixels below the tile's top and
    // the lines start at 207. Five lines of 15 reach the tile's end at 282.
    int y = picture.bottom() + 40;
    for (const QString& line : values) {
        painter.drawText(QRect(tile.left() + 6, y, tile.width() - 12, 15), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += 15;
    }
}

} // namespace

QImage ContactSheet_render(MenuDocument menu, int language)
{
    const ProductLibrary& library = menu.library;
    const ProductGroups_Tag& groups = menu.groups;
    // Caps the stored count at kMaxUserGroups; the heading and the "not in use" state of the
    // groups both go by this capped value.
    const int userGroups = std::min<int>(groups.groupCount, kMaxUserGroups);
    // 30 + 70 + 5 * 290 + 20 = 1570 pixels from the top.
    const int groupsTop = kMargin + kTitleHeight + kRows * kTileHeight + 20;
    const int groupRow = 24;
    const int lanesTop = groupsTop + 40 + (kGroupIndexCount) * groupRow + 20;
    const int width = 2 * kMargin + kColumns * kTileWidth;
    // The lane rows start 52 pixels below lanesTop, not 40, so 18 of the 30 margin pixels stay
    // free at the bottom.
    const int height = lanesTop + 40 + kGroupIndexCount * groupRow + kMargin;

    QImage sheet(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString unit = library.configuration.temperatureScale == 0 ? QStringLiteral("°C") : QStringLiteral("°F");

    painter.setFont(font(26, true));
    painter.drawText(QRect(kMargin, kMargin, width - 2 * kMargin, 36), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Fryer menu: 40 products, %1 images, %2 user groups")
                         .arg(menu.images.count())
                         .arg(userGroups));
    painter.setFont(font(14));
    painter.drawText(QRect(kMargin, kMargin + 36, width - 2 * kMargin, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Names in %1; temperatures in %2; times as minutes:seconds")
                         .arg(QLatin1String(kMenuLanguageNames[language]), unit));

    for (int slot = 0; slot < kProductCount; ++slot) {
        // Slot 10 is column 2 of row 1: left 30 + 2 * 220 = 470, top 100 + 290 = 390.
        const QRect tile(kMargin + (slot % kColumns) * kTileWidth, kMargin + kTitleHeight + (slot / kColumns) * kTileHeight,
                         kTileWidth - 8, kTileHeight - 8);
        drawTile(painter, tile, library.products[slot], slot, menu.images, language,
                 library.configuration.temperatureScale);
    }

    // Groups: name, flag and members.
    painter.setPen(Qt::black);
    painter.setFont(font(20, true));
    painter.drawText(QRect(kMargin, groupsTop, width, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Groups"));
    painter.setFont(font(13));
    for (int group = 0; group < kGroupIndexCount; ++group) {
        const int y = groupsTop + 40 + group * groupRow;
        QString name = group == 0 ? QStringLiteral("(all recipes)")
                                  : Utility_convertUtf8ToUnicode(groups.groupName[language][group]);
        // A stored name may hold line breaks, and a table row has room for one line.
        name.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QStringList members;
        // Bit n of groupMask stands for group n, so group 3 is tested with 8. Bit 0 is not
        // consulted, as group 0 is described as every product.
        for (int slot = 0; slot < kProductCount; ++slot)
            if (group > 0 && (library.products[slot].groupMask & (1u << group)))
                members.append(QString::number(slot + 1));
        // With 3 user groups, groups 0 to 3 show their flag and those from 4 on read "not in use",
        // whatever their flag holds.
        const QString state = group > userGroups ? QStringLiteral("not in use")
                            : groups.groupEnabled[group] ? QStringLiteral("Group ON")
                                                         : QStringLiteral("Group OFF");
        painter.setPen(group > userGroups ? Qt::gray : Qt::black);
        painter.drawText(QRect(kMargin, y, 80, groupRow), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("group %1").arg(group));
        painter.drawText(QRect(kMargin + 80, y, 300, groupRow), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.drawText(QRect(kMargin + 380, y, 110, groupRow), Qt::AlignLeft | Qt::AlignVCenter, state);
        painter.drawText(QRect(kMargin + 490, y, width - kMargin - 490, groupRow), Qt::AlignLeft | Qt::AlignVCenter,
                         group == 0 ? QStringLiteral("every product")
                                    : members.isEmpty() ? QStringLiteral("no products")
                                                        : QStringLiteral("products ") + members.join(QStringLiteral(", ")));
    }

    // Lanes: one row per group, the product number of each of the 24 lanes.
    painter.setPen(Qt::black);
    painter.setFont(font(20, true));
    painter.drawText(QRect(kMargin, lanesTop, width, 32), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lanes"));
    painter.setFont(font(12, true));
    // (1820 - 60 - 90) / 24 = 69 in whole pixels; the 14 left over stay empty at the right.
    const int cell = (width - 2 * kMargin - 90) / kLaneCount;
    for (int lane = 0; lane < kLaneCount; ++lane)
        painter.drawText(QRect(kMargin + 90 + lane * cell, lanesTop + 34, cell, 16), Qt::AlignCenter,
                         QString::number(lane + 1));
    painter.setFont(font(13));
    for (int group = 0; group < kGroupIndexCount; ++group) {
        const int y = lanesTop + 52 + group * groupRow;
        painter.setPen(Qt::black);
        painter.drawText(QRect(kMargin, y, 90, groupRow), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("group %1").arg(group));
        for (int lane = 0; lane < kLaneCount; ++lane) {
            const QRect box(kMargin + 90 + lane * cell, y + 1, cell - 2, groupRow - 2);
            // Product numbers count from 1 here, which leaves 0 for a lane without a product,
            // drawn as a dash.
            const uint8_t product = library.lanes.laneProducts[group][lane];
            painter.setPen(Qt::lightGray);
            painter.setBrush(product ? QColor(235, 243, 255) : QColor(250, 250, 250));
            painter.drawRect(box);
            // The outline and the number use different pens, so both are set anew for each box.
            painter.setPen(product ? Qt::black : Qt::gray);
            painter.drawText(box, Qt::AlignCenter, product ? QString::number(product) : QStringLiteral("-"));
        }
    }
    // Ends painting before the return, so the image is handed over with no painter active on it.
    painter.end();
    return sheet;
}
