// Reading an uncompressed BMP row by row into a reduced picture.
#include "images/ByteReader.h"
#include "images/RowDecoders.h"
#include "images/RowReducer.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// Decodes a BMP in two steps, so that the full-size picture is never held in memory.
// Utility_bmpLayout reads the headers and palette and returns nothing for kinds not handled here;
// Utility_decodeBmpRows then takes that layout, opens the file again and reads one stored row at a
// time. Each row is turned into RGBA and handed to a RowReducer, which yields the final image.
// Channel does the unpacking for pixels of 16 and 32 bits.
constexpr quint32 kRgb = 0;       // no compression
constexpr quint32 kBitFields = 3; // pixels of 16 or 32 bits with channel masks

// Numbers in the file are little-endian; building them byte by byte works at any alignment and on
// any host byte order.
quint32 u16(const uchar* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 u32(const uchar* p)
{
    return u16(p) | u16(p + 2) << 16;
}

// One channel of a pixel of 16 or 32 bits: its bits shifted down, then
// scaled by the whole factor that brings its top value near 255 (as the
// toolkit's reader scales them: five bits give 0 to 248).
struct Channel {
    quint32 mask = 0;
    int shift = 0;
    quint32 scale = 0;

    // A zero mask keeps scale at 0, so of() gives 0 for that channel. For the mask 0x7C00 the
    // shift is 10 and the top value 31, so the scale is 256 / 32 = 8 and the brightest result 31 *
    // 8 = 248.
    explicit Channel(quint32 m = 0) : mask(m)
    {
        if (!mask)
            return;
        shift = std::countr_zero(mask);
        scale = 256 / ((mask >> shift) + 1);
    }
    uchar of(quint32 pixel) const
    {
        return uchar(std::min<quint32>(255, ((pixel & mask) >> shift) * scale));
    }
};

} // namespace

// Reads the file header, the 40-byte header and three masks in one go; a shorter file is accepted
// as long as the header it declares is complete, 14 + 12 = 26 bytes being the least. A file that
// cannot be opened delivers no bytes and so also ends in nullopt.
std::optional<BmpLayout> Utility_bmpLayout(const QString& path)
{
    ByteReader in(path);
    uchar head[14 + 40 + 12] = {};
    const qint64 got = in.read(head, sizeof head);
    if (got < 26 || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    BmpLayout layout;
    layout.pixelsAt = u32(head + 10);
    const quint32 headerSize = u32(head + 14);
    quint32 compression = kRgb;
    quint32 colours = 0;
    qint64 paletteAt = 14 + qint64(headerSize);
    if (headerSize == 12) { // the oldest header: sizes of 16 bits, palette of 3 bytes an entry
        layout.width = int(u16(head + 18));
        layout.height = int(u16(head + 20));
        layout.bitsPerPixel = int(u16(head + 24));
        layout.paletteEntryBytes = 3;
    } else if (headerSize == 40 && got >= 54) {
        layout.width = int(qint32(u32(head + 18)));
        const qint32 height = qint32(u32(head + 22));
        // A negative height marks rows stored from the top down; otherwise the bottom row comes
        // first.
        layout.topDown = height < 0;
        layout.height = height < 0 ? -height : height;
        layout.bitsPerPixel = int(u16(head + 28));
        compression = u32(head + 30);
        colours = u32(head + 46);
        if (compression == kBitFields) {
            if (got < 66 || (layout.bitsPerPixel != 16 && layout.bitsPerPixel != 32))
                return std::nullopt;
            layout.masks = {u32(head + 54), u32(head + 58), u32(head + 62)};
            paletteAt += 12;
        }
    } else {
        // The later headers (alpha masks, colour spaces) and the run-length
        // coded kinds are left to the toolkit's reader.
        return std::nullopt;
    }
    if (compression != kRgb && compression != kBitFields)
        return std::nullopt;
    if (layout.width <= 0 || layout.height <= 0)
        return std::nullopt;
    switch (layout.bitsPerPixel) {
    case 1:
    case 4:
    case 8: {
        // A count of 0, or one larger than the depth can address, means the full palette: 256
        // entries at 8 bits.
        const int entries = colours == 0 || colours > (1u << layout.bitsPerPixel) ? 1 << layout.bitsPerPixel
                                                                                  : int(colours);
        // Starting from black means that entries a truncated palette does not supply stay defined.
        layout.palette.resize(entries, qRgb(0, 0, 0));
        in.seek(paletteAt);
        for (int i = 0; i < entries; ++i) {
            uchar entry[4] = {};
            if (in.read(entry, layout.paletteEntryBytes) != layout.paletteEntryBytes)
                break;
            layout.palette[size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
        }
        break;
    }
    case 16:
        if (compression == kRgb)
            layout.masks = {0x7C00, 0x03E0, 0x001F};
        break;
    case 24:
        break;
    case 32:
        if (compression == kRgb)
            layout.masks = {0x00FF0000, 0x0000FF00, 0x000000FF};
        break;
    default:
        return std::nullopt;
    }
    return layout;
}

DecodedRows Utility_decodeBmpRows(const QString& path, const BmpLayout& layout, int minimumSide,
                                  const DecodeControl& control)
{
    DecodedRows decoded;
    ByteReader in(path);
    if (!in.isOpen()) {
        decoded.error = QStringLiteral("it could not be opened");
        return decoded;
    }
    const int width = layout.width;
    // Stored rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (120
    // + 31) / 32 * 4 gives 16. Reading whole strides keeps the next read at the start of a row.
    const qint64 stride = (qint64(width) * layout.bitsPerPixel + 31) / 32 * 4;
    std::vector<uchar> row(static_cast<size_t>(stride));
    std::vector<uchar> rgba(size_t(width) * 4);
    RowReducer reducer(QSize(width, layout.height), minimumSide);
    const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]);
    // A pixel may name an entry beyond a shortened palette; it becomes black instead of reading
    // past the end.
    const auto colour = [&layout](quint32 index) {
        return index < layout.palette.size() ? layout.palette[index] : qRgb(0, 0, 0);
    };
    in.seek(layout.pixelsAt);
    for (int n = 0; n < layout.height; ++n) {
        if (control.cancelled()) {
            decoded.cancelled = true;
            return decoded;
        }
        if (in.read(row.data(), stride) != stride) {
            decoded.error = QStringLiteral("the file ends before the end of its picture data");
            return decoded;
        }
        uchar* out = rgba.data();
        for (int x = 0; x < width; ++x, out += 4) {
            QRgb pixel = 0;
            switch (layout.bitsPerPixel) {
            case 1:
                // The leftmost pixel sits in the highest bit: x = 9 is bit 6 of byte 1.
                pixel = colour((row[size_t(x) / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                pixel = colour((row[size_t(x) / 2] >> (x % 2 ? 0 : 4)) & 15);
                break;
            case 8:
                pixel = colour(row[size_t(x)]);
                break;
            case 16: {
                const quint32 value = u16(&row[size_t(x) * 2]);
                pixel = qRgb(red.of(value), green.of(value), blue.of(value));
                break;
            }
            case 24:
                pixel = qRgb(row[size_t(x) * 3 + 2], row[size_t(x) * 3 + 1], row[size_t(x) * 3]);
                break;
            default: {
                const quint32 value = u32(&row[size_t(x) * 4]);
                pixel = qRgb(red.of(value), green.of(value), blue.of(value));
                break;
            }
            }
            out[0] = uchar(qRed(pixel));
            out[1] = uchar(qGreen(pixel));
            out[2] = uchar(qBlue(pixel));
            // The result is fully opaque; the spare byte of a 32-bit pixel is not taken as alpha.
            out[3] = 255;
        }
        // Rows go in file order but carry their place in the picture: in a bottom-up file of 100
        // rows, n = 0 is row 99.
        reducer.addRow(layout.topDown ? n : layout.height - 1 - n, rgba.data(), width);
        // Progress is reported once every 64 rows, beginning with 0 at the first.
        if ((n & 63) == 0)
            control.reached(double(n) / layout.height);
    }
    decoded.reduced = reducer.image();
    return decoded;
}
