// The seed pictures of the picture decoders' fuzz target, made with the
// toolkit's writers and, for GIF (the toolkit writes none), the picture
// tests' own writer.
#include "FuzzPictures.h"

#include "menucore/images/PictureFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

namespace {

// A picture with some detail: a gradient, a disc and a band of transparency.
QImage sample(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // Despite its name the shape is an ellipse whose half-axes are a quarter of each side: at 70
    // by 70 it is centred on 35, 35 with radius 17.5, while at 600 by 40 it is 300 wide and 20
    // high.
    const auto inDisc = [&](int x, int y) {
        const double dx = (x - width / 2.0) / (width / 4.0), dy = (y - height / 2.0) / (height / 4.0);
        return dx * dx + dy * dy <= 1;
    };
    // Drawn in ARGB32 because setPixel takes a colour there; in an indexed format it would take a
    // palette index. The band covers the rows above height / 4, so rows 0 to 16 of 70, and ends
    // before the disc begins.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, inDisc(x, y) ? qRgb(0, 100, 0)
                                              : qRgba(x * 255 / width, y * 255 / height, (x ^ y) & 0xFF,
                                                      y < height / 4 ? 0x40 : 0xFF));
    // Formats without alpha lose the band's transparency here, and Indexed8 and Mono get their
    // colour table.
    return image.convertToFormat(format);
}

// Returns an empty array when the toolkit cannot write the format, which the caller takes as a
// picture to leave out.
QByteArray encoded(const QImage& image, const char* format, bool progressive = false, int quality = 60)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// A 1 by 1 GIF89a: a two-colour table, one image block.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                              0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                              0x44, 0x01, 0x00, 0x3B};

} // namespace

// Gives up with 0 only when the folder cannot be made. A picture or file that fails is left out of
// the count, so the 16 pictures in two modes give at most 32.
int FuzzPictures_writeSeeds(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return 0;
    PictureFiles::GifCoding interlaced;
    interlaced.transparent = 3;
    interlaced.interlaced = true;
    PictureFiles::GifCoding framed;
    framed.screen = QSize(90, 70);
    framed.at = QPoint(20, 15);
    framed.strings = true;
    // Only 70.png, 70.jpg and 32.bmp have the 70 by 70 size that kOfSize asks for; the others lead
    // that mode to its refusal. The width of 71 makes 213-byte rows at 24 bits, which BMP pads to
    // 216.
    const QList<std::pair<const char*, QByteArray>> pictures{
        {"70.png", encoded(sample(70, 70, QImage::Format_ARGB32), "png")},
        {"600x40.png", encoded(sample(600, 40, QImage::Format_RGB32), "png")},
        {"palette.png", encoded(sample(90, 50, QImage::Format_Indexed8), "png")},
        {"grey.png", encoded(sample(64, 80, QImage::Format_Grayscale8), "png")},
        {"70.jpg", encoded(sample(70, 70, QImage::Format_RGB32), "jpeg")},
        {"1200x800.jpg", encoded(sample(1200, 800, QImage::Format_RGB32), "jpeg", false, 5)},
        {"progressive.jpg", encoded(sample(640, 600, QImage::Format_RGB32), "jpeg", true, 5)},
        {"grey.jpg", encoded(sample(80, 60, QImage::Format_Grayscale8), "jpeg")},
        {"24.bmp", encoded(sample(71, 33, QImage::Format_RGB888), "bmp")},
        {"32.bmp", encoded(sample(70, 70, QImage::Format_ARGB32), "bmp")},
        {"8.bmp", encoded(sample(45, 70, QImage::Format_Indexed8), "bmp")},
        {"1.bmp", encoded(sample(70, 9, QImage::Format_Mono), "bmp")},
        {"1.gif", QByteArray(reinterpret_cast<const char*>(kGif), sizeof kGif)},
        {"plain.gif", PictureFiles::gif(sample(60, 40, QImage::Format_Indexed8))},
        {"interlaced.gif", PictureFiles::gif(sample(33, 70, QImage::Format_Indexed8), interlaced)},
        {"framed.gif", PictureFiles::gif(sample(40, 30, QImage::Format_Indexed8), framed)},
    };
    int written = 0;
    for (const auto& [name, bytes] : pictures) {
        if (bytes.isEmpty())
            continue;
        for (const char mode : {char(0), char(FuzzPictureMode::kOfSize)}) {
            // The mode leads the name, as in 0-70.png and 1-70.png, so the two files stay apart;
            // int makes arg print a digit, not the raw character.
            QFile file(QDir(folder).filePath(QStringLiteral("%1-%2").arg(int(mode)).arg(QLatin1String(name))));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(1, mode) + bytes) > 0)
                ++written;
        }
    }
    return written;
}
