// Reading the first picture of a GIF row by row (LZW decoded as it is read) into a reduced picture.
#include "images/ByteReader.h"
#include "images/RowDecoders.h"
#include "images/RowReducer.h"

#include <algorithm>
#include <vector>

namespace {

// Decodes the first image block of a GIF straight from the file, so that just one row of the
// picture is held in full colour at a time. After the header and the extensions, the bit reader
// hands LZW codes to a decoding loop, which turns them into strings of colour indices and collects
// these into frame rows. A finished row is placed on a screen-wide RGBA row and passed to the
// reducer under its true row number. The steps share one ByteReader and depend on its position, so
// blocks must be read in file order.
constexpr int kMaximumCodes = 4096;

// The coded data of a picture: sub-blocks of up to 255 bytes, read as one
// stream of bits, least significant first.
class SubBlocks {
public:
    explicit SubBlocks(ByteReader& in) : in_(in) {}

    // The next code of size bits, or -1 when the data has ended.
    int code(int size)
    {
        // Codes are at most 12 bits, so no more than 11 bits wait here before a byte is added; 19
        // bits at most are held and the 32-bit store can't overflow.
        while (count_ < size) {
            const int byte = next();
            if (byte < 0)
                return -1;
            bits_ |= quint32(byte) << count_;
            count_ += 8;
        }
        const int value = int(bits_ & ((1u << size) - 1));
        bits_ >>= size;
        count_ -= size;
        return value;
    }
    // Skips what is left of the data, to the block of length 0.
    bool finish()
    {
        while (!ended_) {
            if (left_ > 0) {
                in_.skip(left_);
                left_ = 0;
            }
            const int length = in_.get();
            if (length < 0)
                return false;
            left_ = length;
            ended_ = length == 0;
        }
        return true;
    }

private:
    int next()
    {
        while (left_ == 0) {
            if (ended_)
                return -1;
            const int length = in_.get();
            // A length of 0 closes the data and a negative one means the file ran out. Both set
            // ended_, so later calls return -1 without reading on into the next block.
            if (length <= 0) {
                ended_ = true;
                return -1;
            }
            left_ = length;
        }
        --left_;
        return in_.get();
    }

    ByteReader& in_;
    quint32 bits_ = 0;
    int count_ = 0;
    int left_ = 0;
    bool ended_ = false;
};

std::vector<QRgb> colourTable(ByteReader& in, int packed)
{
    // The low three bits give 2 to 256 entries: 0 makes 2, 7 makes 256. All entries must be read
    // even if unused, as the next block starts right after them.
    std::vector<QRgb> table(size_t(1) << ((packed & 7) + 1));
    for (QRgb& colour : table) {
        uchar rgb[3] = {};
        in.read(rgb, 3);
        colour = qRgb(rgb[0], rgb[1], rgb[2]);
    }
    return table;
}

// The row of the frame that the n-th coded row is, in four passes when the
// frame is interlaced.
int frameRow(int n, int height, bool interlaced)
{
    if (!interlaced)
        return n;
    // The passes take rows 0, 8, ..., then 4, 12, ..., then 2, 6, ..., then the odd ones. With a
    // height of 10 they hold 2, 1, 2 and 5 rows, so coded row 4 is 4 - 2 - 1 = 1 within the third
    // pass, and lands on row 6.
    const int pass1 = (height + 7) / 8;
    const int pass2 = (height + 3) / 8;
    const int pass3 = (height + 1) / 4;
    if (n < pass1)
        return n * 8;
    n -= pass1;
    if (n < pass2)
        return 4 + n * 8;
    n -= pass2;
    if (n < pass3)
        return 2 + n * 4;
    return 1 + (n - pass3) * 2;
}

} // namespace

DecodedRows Utility_decodeGifRows(const QString& path, int minimumSide, const DecodeControl& control)
{
    DecodedRows decoded;
    const QString damaged = QStringLiteral("its picture data is damaged");
    ByteReader in(path);
    uchar head[13] = {};
    if (!in.isOpen() || in.read(head, 13) != 13 || std::memcmp(head, "GIF", 3) != 0) {
        decoded.error = QStringLiteral("it could not be opened");
        return decoded;
    }
    // Sizes are stored low byte first: 0x40 0x01 is 320.
    const int screenWidth = head[6] | head[7] << 8;
    const int screenHeight = head[8] | head[9] << 8;
    std::vector<QRgb> global;
    int background = -1;
    if (head[10] & 0x80) {
        global = colourTable(in, head[10]);
        background = head[11];
    }
    int transparent = -1;
    for (;;) {
        const int introducer = in.get();
        if (introducer == 0x21) {
            const int label = in.get();
            if (label == 0xF9) { // graphic control: the transparent colour
                uchar block[6] = {};
                if (in.read(block, 6) != 6) {
                    decoded.error = damaged;
                    return decoded;
                }
                // A later graphic control replaces an earlier one, also back to -1 when its flag
                // is not set.
                transparent = (block[1] & 1) ? block[4] : -1;
                if (block[5] != 0 && !skipGifSubBlocks(in)) {
                    decoded.error = damaged;
                    return decoded;
                }
            } else if (!skipGifSubBlocks(in)) {
                decoded.error = damaged;
                return decoded;
            }
            continue;
        }
        if (introducer != 0x2C) {
            decoded.error = QStringLiteral("it holds no picture");
            return decoded;
        }
        break;
    }
    uchar descriptor[9] = {};
    if (in.read(descriptor, 9) != 9) {
        decoded.error = damaged;
        return decoded;
    }
    int left = descriptor[0] | descriptor[1] << 8;
    int top = descriptor[2] | descriptor[3] << 8;
    const int width = descriptor[4] | descriptor[5] << 8;
    const int height = descriptor[6] | descriptor[7] << 8;
    const bool interlaced = descriptor[8] & 0x40;
    const std::vector<QRgb> local = (descriptor[8] & 0x80) ? colourTable(in, descriptor[8]) : std::vector<QRgb>();
    const std::vector<QRgb>& table = local.empty() ? global : local;
    const int minimumCodeSize = in.get();
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0 || minimumCodeSize < 1
        || minimumCodeSize > 11) {
        decoded.error = damaged;
        return decoded;
    }
    // A frame that reaches past the picture is moved into it when it fits,
    // as the toolkit shows it; what still lies outside is cut off.
    left = std::min(left, std::max(0, screenWidth - 1));
    top = std::min(top, std::max(0, screenHeight - 1));
    // On a screen 100 wide, a frame 40 wide at 80 moves to 60. One 120 wide at 10 stays there and
    // loses its last 30 columns.
    if (left + width > screenWidth && width <= screenWidth)
        left = screenWidth - width;
    if (top + height > screenHeight && height <= screenHeight)
        top = screenHeight - height;

    // Around a frame smaller than the picture: transparent when the frame
    // has a transparent colour, else the background colour, else black.
    QRgb around = qRgb(0, 0, 0);
    if (transparent >= 0)
        around = qRgba(0, 0, 0, 0);
    else if (background >= 0 && size_t(background) < global.size())
        around = global[size_t(background)];
    // The transparent index is tested before the table, so it wins over whatever colour is stored
    // there. An index beyond the table, or any index when there is no table, becomes transparent
    // if the frame has a transparent colour, else white.
    const auto rgbaOf = [&](int index) {
        if (index == transparent)
            return qRgba(0, 0, 0, 0);
        if (size_t(index) >= table.size())
            return transparent >= 0 ? qRgba(0, 0, 0, 0) : qRgb(255, 255, 255);
        return table[size_t(index)];
    };
    std::vector<uchar> screenRow(size_t(screenWidth) * 4);
    const auto fillAround = [&]() {
        for (int x = 0; x < screenWidth; ++x) {
            uchar* p = &screenRow[size_t(x) * 4];
            p[0] = uchar(qRed(around));
            p[1] = uchar(qGreen(around));
            p[2] = uchar(qBlue(around));
            p[3] = uchar(qAlpha(around));
        }
    };
    RowReducer reducer(QSize(screenWidth, screenHeight), minimumSide);
    fillAround();
    // Rows above and below the frame go in now; those of the frame follow in coded order, which is
    // not top to bottom when interlaced.
    for (int y = 0; y < screenHeight; ++y) {
        if (y < top || y >= top + height)
            reducer.addRow(y, screenRow.data(), screenWidth);
    }

    // A code from clear + 2 on stands for the string of its prefix code plus one suffix character;
    // firstOf saves walking the chain for the first character.
    std::vector<quint16> prefix(kMaximumCodes);
    std::vector<uchar> suffix(kMaximumCodes);
    std::vector<uchar> firstOf(kMaximumCodes);
    // One more than the number of codes: the walk below may store 4096 characters before the last
    // one is added.
    std::vector<uchar> stack(kMaximumCodes + 1);
    std::vector<uchar> frameRowIndices(static_cast<size_t>(width));
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    int codeSize = minimumCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    for (int c = 0; c < clear; ++c) {
        suffix[size_t(c)] = uchar(c);
        firstOf[size_t(c)] = uchar(c);
    }
    SubBlocks data(in);
    int row = 0;  // coded rows done
    int column = 0;
    const auto rowDone = [&]() {
        const int y = top + frameRow(row, height, interlaced);
        if (y < screenHeight) {
            fillAround();
            for (int x = 0; x < width && left + x < screenWidth; ++x) {
                const QRgb c = rgbaOf(frameRowIndices[size_t(x)]);
                uchar* p = &screenRow[size_t(left + x) * 4];
                p[0] = uchar(qRed(c));
                p[1] = uchar(qGreen(c));
                p[2] = uchar(qBlue(c));
                p[3] = uchar(qAlpha(c));
            }
            reducer.addRow(y, screenRow.data(), screenWidth);
        }
        ++row;
        column = 0;
        if ((row & 63) == 0)
            control.reached(double(row) / height);
    };
    while (row < height) {
        if ((column == 0) && control.cancelled()) {
            decoded.cancelled = true;
            return decoded;
        }
        const int code = data.code(codeSize);
        if (code < 0 || code == end)
            break; // rows the data does not reach stay as the picture is around the frame
        // Old entries need no wiping: after the reset they can't be reached until they are written
        // again.
        if (code == clear) {
            codeSize = minimumCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        int length = 0;
        int first = 0;
        if (previous < 0) {
            if (code >= clear) {
                decoded.error = damaged;
                return decoded;
            }
            stack[0] = uchar(code);
            length = 1;
            first = code;
        } else {
            int walk = code;
            // The code being defined by this very step: its string is the previous one plus that
            // string's own first character. With a minimum code size of 2, the codes 1, 6 after a
            // clear give 1, then 1 1.
            if (code == next) {
                stack[size_t(length++)] = firstOf[size_t(previous)];
                walk = previous;
            } else if (code > next) {
                decoded.error = damaged;
                return decoded;
            }
            // An entry's prefix is a lower code than itself, so the walk ends at a plain colour
            // index below clear.
            while (walk >= clear && length < kMaximumCodes) {
                stack[size_t(length++)] = suffix[size_t(walk)];
                walk = prefix[size_t(walk)];
            }
            stack[size_t(length++)] = uchar(walk);
            first = walk;
            // A full table stays as it is, and codes keep 12 bits until the next clear code.
            if (next < kMaximumCodes) {
                prefix[size_t(next)] = quint16(previous);
                suffix[size_t(next)] = uchar(first);
                firstOf[size_t(next)] = firstOf[size_t(previous)];
                ++next;
                // With a minimum code size of 8, codes start at 9 bits and entries at 258; once
                // entry 511 is made, next is 512 and codes take 10 bits.
                if (next == (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            }
        }
        previous = code;
        // The string comes out last character first.
        for (int i = length - 1; i >= 0 && row < height; --i) {
            frameRowIndices[size_t(column++)] = stack[size_t(i)];
            if (column == width)
                rowDone();
        }
    }
    // A row is left half filled only when the data ended early; its remaining pixels take the
    // transparent index, or index 0 without one.
    if (column > 0) {
        std::fill(frameRowIndices.begin() + column, frameRowIndices.end(), uchar(transparent >= 0 ? transparent : 0));
        rowDone();
    }
    // Rows that the data did not reach.
    fillAround();
    while (row < height) {
        const int y = top + frameRow(row++, height, interlaced);
        if (y < screenHeight)
            reducer.addRow(y, screenRow.data(), screenWidth);
    }
    decoded.reduced = reducer.image();
    return decoded;
}
