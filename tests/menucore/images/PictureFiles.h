// Test helpers: real picture files of every kind the image library takes, written into a scratch folder.
#pragma once

#include <QByteArray>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QHash>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <functional>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include <vector>

namespace PictureFiles {

// A picture of width by height in one colour.
inline QImage plain(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A picture of width by height whose pixel (x, y) is colour(x, y).
inline QImage drawn(int width, int height, const std::function<QRgb(int, int)>& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

// Dark blue in the top left corner to yellow in the bottom right: quick to
// encode however large, and as long to decode as any picture of its size.
inline QImage smoothGradient(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient shade(0, 0, size.width(), size.height());
    shade.setColorAt(0, Qt::darkBlue);
    shade.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), shade);
    return image;
}

// Left half transparent, right half opaque in colour.
inline QImage halfTransparent(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(width / 2, 0, width - width / 2, height, colour);
    return image;
}

// Left half first, right half second.
inline QImage twoHalves(int width, int height, QColor first, QColor second)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(second);
    QPainter(&image).fillRect(0, 0, width / 2, height, first);
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    // GIF has no writer among the stock plugins; the tests write their own.
    if (!writer.write(image))
        return {};
    return bytes;
}

// A JPEG written in several scans, each a refinement of the last.
inline QByteArray progressiveJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    return writer.write(image) ? bytes : QByteArray();
}

// How libjpeg is to code a JPEG: the ways the toolkit's writer does not offer.
struct JpegCoding {
    bool progressive = false;
    bool arithmetic = false;
    // Stored as CMYK the way the common encoders write it, inverted: every
    // channel times the black one gives the colour. Each pixel is stored as
    // its red, green and blue with black at 255 - blackLoss.
    bool cmyk = false;
    int blackLoss = 0;
    int quality = 90;
};

// image coded by libjpeg itself as coding says.
inline QByteArray libjpegEncoded(const QImage& source, const JpegCoding& coding)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = coding.cmyk ? 4 : 3;
    info.in_color_space = coding.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, coding.quality, TRUE);
    info.arith_code = coding.arithmetic ? TRUE : FALSE;
    if (coding.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(size_t(image.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const uchar* in = image.constScanLine(int(info.next_scanline));
        if (coding.cmyk) {
            for (int x = 0; x < image.width(); ++x) {
                row[size_t(x) * 4 + 0] = in[x * 3 + 0];
                row[size_t(x) * 4 + 1] = in[x * 3 + 1];
                row[size_t(x) * 4 + 2] = in[x * 3 + 2];
                row[size_t(x) * 4 + 3] = JSAMPLE(255 - coding.blackLoss);
            }
        } else {
            std::copy(in, in + image.width() * 3, row.begin());
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(outSize));
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// How libpng is to code a PNG: the kinds the toolkit's writer does not make.
struct PngCoding {
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA; // PNG_COLOR_TYPE_GRAY, _GRAY_ALPHA, _RGB, _RGB_ALPHA
    bool sixteenBits = false;                  // each 8-bit value v stored as v * 257
    bool interlaced = false;                   // Adam7
};

// image coded by libpng itself as coding says (grey from the green channel).
inline QByteArray libpngEncoded(const QImage& source, const PngCoding& coding)
{
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    QByteArray bytes;
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<QByteArray*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data),
                                                                 qsizetype(length));
        },
        nullptr);
    const bool grey = coding.colourType == PNG_COLOR_TYPE_GRAY || coding.colourType == PNG_COLOR_TYPE_GRAY_ALPHA;
    const bool alpha = coding.colourType & PNG_COLOR_MASK_ALPHA;
    const int channels = (grey ? 1 : 3) + (alpha ? 1 : 0);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), coding.sixteenBits ? 16 : 8,
                 coding.colourType, coding.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int bytesPerValue = coding.sixteenBits ? 2 : 1;
    std::vector<png_byte> pixels(size_t(image.width()) * image.height() * channels * bytesPerValue);
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        png_bytep out = pixels.data() + size_t(y) * image.width() * channels * bytesPerValue;
        rows[size_t(y)] = out;
        for (int x = 0; x < image.width(); ++x, in += 4) {
            const uchar values[4] = {grey ? in[1] : in[0], grey ? in[3] : in[1], in[2], in[3]};
            for (int c = 0; c < channels; ++c) {
                for (int b = 0; b < bytesPerValue; ++b)
                    *out++ = values[c];
            }
        }
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// How a BMP is to be written: the kinds the toolkit's writer does not make.
struct BmpCoding {
    int bits = 24;         // 1, 4, 8 (a palette of the picture's colours), 16, 24 or 32
    bool topDown = false;  // rows from the top
    bool bitFields = false; // 16 bits as 5-6-5, 32 bits with explicit masks
};

// image (opaque) as an uncompressed BMP with the header of 40 bytes; empty
// when it has more colours than a palette of bits holds.
inline QByteArray bmpFile(const QImage& source, const BmpCoding& coding)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    if (coding.bits <= 8) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (!palette.contains(image.pixel(x, y)))
                    palette << image.pixel(x, y);
        if (palette.size() > (1 << coding.bits))
            return {};
    }
    const bool masks = coding.bitFields && (coding.bits == 16 || coding.bits == 32);
    const qsizetype stride = (qsizetype(image.width()) * coding.bits + 31) / 32 * 4;
    const qsizetype pixelsAt = 14 + 40 + (masks ? 12 : 0) + palette.size() * 4;
    QByteArray out;
    const auto u16 = [&out](quint32 v) { out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    const auto u32 = [&u16](quint32 v) { u16(v & 0xFFFF); u16(v >> 16); };
    out.append("BM");
    u32(quint32(pixelsAt + stride * image.height()));
    u32(0);
    u32(quint32(pixelsAt));
    u32(40);
    u32(quint32(image.width()));
    u32(quint32(coding.topDown ? -image.height() : image.height()));
    u16(1);
    u16(quint32(coding.bits));
    u32(masks ? 3 : 0);
    u32(quint32(stride * image.height()));
    u32(2835);
    u32(2835);
    u32(quint32(palette.size()));
    u32(0);
    if (masks && coding.bits == 16) {
        u32(0xF800);
        u32(0x07E0);
        u32(0x001F);
    } else if (masks) {
        u32(0x00FF0000);
        u32(0x0000FF00);
        u32(0x000000FF);
    }
    for (QRgb c : palette)
        u32(c & 0xFFFFFF);
    for (int n = 0; n < image.height(); ++n) {
        const int y = coding.topDown ? n : image.height() - 1 - n;
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            switch (coding.bits) {
            case 1:
            case 4:
            case 8: {
                const int index = int(palette.indexOf(c));
                const int perByte = 8 / coding.bits;
                const int shift = 8 - coding.bits * (x % perByte + 1);
                row[x / perByte] = char(uchar(row[x / perByte]) | (index << shift));
                break;
            }
            case 16: {
                const quint32 v = masks ? (quint32(qRed(c) >> 3) << 11) | (quint32(qGreen(c) >> 2) << 5) | (qBlue(c) >> 3)
                                        : (quint32(qRed(c) >> 3) << 10) | (quint32(qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
                row[x * 2] = char(v & 0xFF);
                row[x * 2 + 1] = char(v >> 8);
                break;
            }
            default:
                row[x * (coding.bits / 8)] = char(qBlue(c));
                row[x * (coding.bits / 8) + 1] = char(qGreen(c));
                row[x * (coding.bits / 8) + 2] = char(qRed(c));
            }
        }
        out.append(row);
    }
    return out;
}

// How a GIF is to be written.
struct GifCoding {
    int transparent = -1;    // the index shown transparent, given by a graphic control block
    bool interlaced = false; // rows in four passes
    QSize screen;            // the picture's area, when larger than the frame
    QPoint at;               // where the frame lies on it
    bool strings = false;    // LZW codes of strings, up to 12 bits, with a clear when the table fills
};

// A GIF of one frame: an image of at most 256 colours (opaque). Unless
// coding asks for strings, it is coded with plain 9-bit LZW codes and a clear
// code before the code table fills, which every decoder reads.
inline QByteArray gif(const QImage& source, const GifCoding& coding = {})
{
    // The exact colours as the palette (Qt's own conversion would fall back
    // to a fixed colour cube).
    QImage image(source.size(), QImage::Format_Indexed8);
    image.setColorCount(256);
    QList<QRgb> palette;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb colour = source.pixel(x, y) | 0xFF000000u;
            qsizetype index = palette.indexOf(colour);
            if (index < 0) {
                if (palette.size() == 256)
                    return {};
                index = palette.size();
                palette.append(colour);
            }
            image.setPixel(x, y, uint(index));
        }
    }
    image.setColorTable(palette);
    QByteArray out("GIF89a");
    auto word = [&out](int value) { out.append(char(value & 0xFF)).append(char(value >> 8)); };
    const QSize screen = coding.screen.isValid() ? coding.screen : image.size();
    word(screen.width());
    word(screen.height());
    out.append(char(0xF7)).append('\0').append('\0'); // global table of 256 entries
    const QList<QRgb> table = image.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table.at(i) : 0;
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    if (coding.transparent >= 0) {
        out.append("\x21\xF9\x04\x01\0\0", 6);
        out.append(char(coding.transparent)).append('\0');
    }
    out.append(',');
    word(coding.at.x());
    word(coding.at.y());
    word(image.width());
    word(image.height());
    out.append(coding.interlaced ? char(0x40) : '\0');
    out.append(char(8)); // minimum code size

    // The rows in the order they are coded.
    QList<int> rows;
    if (coding.interlaced) {
        for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
            for (int y = start; y < image.height(); y += step)
                rows << y;
    } else {
        for (int y = 0; y < image.height(); ++y)
            rows << y;
    }
    QList<int> indices;
    for (int y : rows)
        for (int x = 0; x < image.width(); ++x)
            indices << image.pixelIndex(x, y);

    QByteArray data;
    quint32 bits = 0;
    int bitCount = 0;
    int codeSize = 9;
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    const int clear = 256;
    const int end = 257;
    put(clear);
    if (coding.strings) {
        QHash<int, int> codes; // (prefix << 8) | index -> code
        int next = clear + 2;
        int prefix = indices.isEmpty() ? -1 : indices.first();
        for (qsizetype i = 1; i < indices.size(); ++i) {
            const int key = (prefix << 8) | indices.at(i);
            const auto found = codes.constFind(key);
            if (found != codes.constEnd()) {
                prefix = *found;
                continue;
            }
            put(prefix);
            codes.insert(key, next++);
            // The decoder grows its codes one entry later than this table.
            if (next == (1 << codeSize) + 1 && codeSize < 12)
                ++codeSize;
            if (next == 4096) {
                put(clear);
                codes.clear();
                next = clear + 2;
                codeSize = 9;
            }
            prefix = indices.at(i);
        }
        if (prefix >= 0)
            put(prefix);
    } else {
        int sinceClear = 0;
        for (int index : indices) {
            // Each literal grows the decoder's table by one; clear well before
            // the code width would have to change.
            if (sinceClear == 250) {
                put(clear);
                sinceClear = 0;
            }
            put(index);
            ++sinceClear;
        }
    }
    put(end);
    if (bitCount > 0)
        data.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append('\0').append(';');
    return out;
}

// A JPEG with an EXIF block that gives its orientation (1 to 8).
inline QByteArray withOrientation(const QByteArray& jpeg, int orientation)
{
    QByteArray tiff("II*\0", 4);
    auto u16 = [&tiff](quint16 v) { tiff.append(char(v & 0xFF)).append(char(v >> 8)); };
    auto u32 = [&tiff](quint32 v) { for (int i = 0; i < 4; ++i) tiff.append(char((v >> (8 * i)) & 0xFF)); };
    u32(8);       // first directory right after the header
    u16(1);       // one entry
    u16(0x0112);  // orientation
    u16(3);       // SHORT
    u32(1);
    u16(quint16(orientation));
    u16(0);
    u32(0);       // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Hostile pictures, made from small honest ones.

// A progressive JPEG whose frame header claims width by height while its
// scans are those of a 32 by 32 picture: the decoder would hold coefficients
// for the whole claimed size.
inline QByteArray progressiveClaiming(int width, int height)
{
    QByteArray bytes = progressiveJpeg(plain(32, 32, Qt::red));
    const qsizetype frame = bytes.indexOf(QByteArrayView("\xFF\xC2", 2));
    if (frame < 0)
        return {};
    // length (2), precision (1), height (2), width (2)
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

// The progressive JPEG bytes with one of its scans repeated until it has
// scans scans in all: every one a pass over the whole picture. The scan
// repeated is the last one, or with firstScan the first (of DC coefficients).
inline QByteArray withScans(const QByteArray& bytes, int scans, bool firstScan = false)
{
    const qsizetype end = bytes.lastIndexOf(QByteArrayView("\xFF\xD9", 2));
    const qsizetype present = bytes.count(QByteArrayView("\xFF\xDA", 2));
    if (end < 0 || present > scans)
        return {};
    qsizetype from = bytes.lastIndexOf(QByteArrayView("\xFF\xDA", 2), end);
    qsizetype to = end;
    if (firstScan) {
        from = bytes.indexOf(QByteArrayView("\xFF\xDA", 2));
        to = bytes.indexOf(QByteArrayView("\xFF\xDA", 2), from + 2);
        // The tables a later scan needs may lie between the two.
        const qsizetype tables = bytes.indexOf(QByteArrayView("\xFF\xC4", 2), from + 2);
        if (tables >= 0 && tables < to)
            to = tables;
    }
    if (from < 0 || to <= from)
        return {};
    return bytes.left(to) + bytes.mid(from, to - from).repeated(scans - present) + bytes.mid(to);
}

// A progressive JPEG whose last scan is repeated until it has scans scans in
// all: every one a pass over the whole picture.
inline QByteArray jpegWithScans(int scans)
{
    return withScans(progressiveJpeg(plain(640, 480, Qt::blue)), scans);
}

// A BMP of length bytes whose header claims width by height.
inline QByteArray bmpClaiming(int width, int height, qsizetype length)
{
    QByteArray bytes = encoded(plain(4, 4, Qt::green), "bmp");
    for (int i = 0; i < 4; ++i) {
        bytes[18 + i] = char((width >> (8 * i)) & 0xFF);
        bytes[22 + i] = char((height >> (8 * i)) & 0xFF);
    }
    bytes.resize(length, '\0');
    return bytes;
}

// The BMP bytes with their bits per pixel set to bits.
inline QByteArray bmpOfBits(QByteArray bytes, int bits)
{
    bytes[28] = char(bits & 0xFF);
    bytes[29] = char(bits >> 8);
    return bytes;
}

// A PNG whose header (its CRC made right) claims width by height.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = encoded(plain(16, 16, Qt::green), "png");
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = char((width >> (24 - 8 * i)) & 0xFF);
        bytes[20 + i] = char((height >> (24 - 8 * i)) & 0xFF);
    }
    // CRC-32 (reflected 0xEDB88320) of the chunk type and data.
    quint32 crc = 0xFFFFFFFFu;
    for (int at = 12; at < 29; ++at) {
        crc ^= uchar(bytes[at]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// A scratch folder to write picture files into.
class Folder {
public:
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return file.fileName();
    }
    // The picture in the format its name ends with (gif included).
    QString write(const QString& name, const QImage& image) const
    {
        const QString suffix = name.section(QLatin1Char('.'), -1).toLower();
        if (suffix == QLatin1String("gif"))
            return write(name, gif(image));
        return write(name, encoded(image, suffix == QLatin1String("jpg") ? "jpeg" : qPrintable(suffix)));
    }

private:
    QTemporaryDir dir_;
};

// Channel distance of two colours, the largest of the three.
inline int distance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

} // namespace PictureFiles
