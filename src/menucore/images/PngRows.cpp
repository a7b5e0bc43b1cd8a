// Reading a PNG row by row (an interlaced one pass by pass) into a reduced picture, through libpng.
#include "images/RowDecoders.h"
#include "images/RowReducer.h"

#include <QFile>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Everything a reading owns, made before libpng can jump back out of a
// failure, so that the jump skips no destructor.
struct PngReading {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
    std::optional<RowReducer> reducer;
    std::vector<uint8_t> row;
    char message[256] = {};

    ~PngReading()
    {
        png_destroy_read_struct(&png, &info, nullptr);
        if (file)
            std::fclose(file);
    }
};

void onError(png_structp png, png_const_charp message)
{
    auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
    std::snprintf(reading->message, sizeof reading->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

enum class Outcome { Read, Failed, Cancelled };

// Holds no object with a destructor: libpng leaves it by longjmp on a failure.
Outcome readRows(PngReading& r, int minimumSide, const DecodeControl& control)
{
    if (setjmp(png_jmpbuf(r.png)))
        return Outcome::Failed;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    const int colourType = png_get_color_type(r.png, r.info);
    const int interlace = png_get_interlace_type(r.png, r.info);

    // Every kind becomes 8-bit RGBA with straight alpha, as the bicubic step
    // takes it; no gamma is applied, as the picture's own values are what
    // the image list shows.
    png_set_expand(r.png); // palette to RGB, grey of 1, 2 or 4 bits to 8, tRNS to alpha
    png_set_scale_16(r.png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    if (png_get_rowbytes(r.png, r.info) != png_size_t(width) * 4) {
        std::snprintf(r.message, sizeof r.message, "its pixels are of a kind that cannot be read");
        return Outcome::Failed;
    }
    r.row.resize(size_t(width) * 4);
    r.reducer.emplace(QSize(int(width), int(height)), minimumSide);

    // Without libpng's own interlace handling, which holds the whole picture,
    // the rows of every pass come as they are: each of its pixels is added
    // where it lies.
    const int passes = interlace == PNG_INTERLACE_ADAM7 ? PNG_INTERLACE_ADAM7_PASSES : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 rows = passes == 1 ? height : PNG_PASS_ROWS(height, pass);
        const png_uint_32 columns = passes == 1 ? width : PNG_PASS_COLS(width, pass);
        if (rows == 0 || columns == 0)
            continue; // libpng skips an empty pass
        for (png_uint_32 y = 0; y < rows; ++y) {
            if (control.cancelled())
                return Outcome::Cancelled;
            png_read_row(r.png, r.row.data(), nullptr);
            if (passes == 1) {
                r.reducer->addRow(int(y), r.row.data(), int(width));
            } else {
                r.reducer->addRow(int(PNG_ROW_FROM_PASS_ROW(y, pass)), r.row.data(), int(columns),
                                  int(PNG_COL_FROM_PASS_COL(0, pass)), 1 << PNG_PASS_COL_SHIFT(pass));
            }
            if ((y & 63) == 0)
                control.reached((pass + double(y) / rows) / passes);
        }
    }
    // The data after the picture (checksums, text) is left unread: the
    // picture is whole.
    return Outcome::Read;
}

} // namespace

DecodedRows Utility_decodePngRows(const QString& path, int minimumSide, const DecodeControl& control)
{
    DecodedRows decoded;
    PngReading reading;
    reading.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!reading.file) {
        decoded.error = QStringLiteral("it could not be opened");
        return decoded;
    }
    reading.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, onError, onWarning);
    if (reading.png)
        reading.info = png_create_info_struct(reading.png);
    if (!reading.png || !reading.info) {
        decoded.error = QStringLiteral("there is not enough memory to read it");
        return decoded;
    }
    switch (readRows(reading, minimumSide, control)) {
    case Outcome::Read:
        decoded.reduced = reading.reducer->image();
        break;
    case Outcome::Cancelled:
        decoded.cancelled = true;
        break;
    case Outcome::Failed:
        decoded.error = QStringLiteral("its picture data is damaged (%1)").arg(QString::fromLatin1(reading.message));
        break;
    }
    return decoded;
}
