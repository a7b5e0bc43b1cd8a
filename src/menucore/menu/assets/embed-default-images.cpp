// Build step: turns the default product pictures (PNG, the form they are drawn
// and reviewed in) into a source file of their pixels, so that the editor
// starts without decoding a picture.
//
// Usage: embed-default-images <assets folder> <output .cpp>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: embed-default-images <assets folder> <output .cpp>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The pictures in file-name order are the pictures in product order.
    const QStringList files = folder.entryList({ QStringLiteral("*.png") }, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        std::fprintf(stderr, "embed-default-images: no pictures in %s\n", argv[1]);
        return 1;
    }

    QString text;
    QTextStream out(&text);
    out << "// Generated at build time from src/menucore/menu/assets/*.png by embed-default-images; do not edit.\n"
        << "#include \"menu/DefaultImagePixels.h\"\n\n"
        << "const int kDefaultImageCount = " << files.size() << ";\n\n"
        << "alignas(16) const uint32_t kDefaultImagePixels[][kDefaultImageSide * kDefaultImageSide] = {\n";
    for (const QString& file : files) {
        const QImage image = QImage(folder.filePath(file)).convertToFormat(QImage::Format_RGB32);
        if (image.size() != QSize(70, 70)) {
            std::fprintf(stderr, "embed-default-images: %s is not 70 by 70\n", qPrintable(file));
            return 1;
        }
        out << "    { // " << file << "\n";
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            out << "       ";
            for (int x = 0; x < image.width(); ++x)
                out << " 0x" << QString::number(line[x], 16) << "u,";
            out << "\n";
        }
        out << "    },\n";
    }
    out << "};\n";
    out.flush();

    QFile output(QString::fromLocal8Bit(argv[2]));
    // Left alone when unchanged, so that nothing rebuilds for nothing.
    if (output.open(QIODevice::ReadOnly) && output.readAll() == text.toUtf8())
        return 0;
    output.close();
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate) || output.write(text.toUtf8()) != text.toUtf8().size()) {
        std::fprintf(stderr, "embed-default-images: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
