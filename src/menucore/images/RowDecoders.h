// Decoding PNG and JPEG files row by row into a reduced picture, without ever holding the whole picture.
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <QRgb>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <vector>

// What a decoder is told while it runs: whether to stop, and where to tell
// how far it is (in thousandths of its work) for a progress report.
struct DecodeControl {
    const std::atomic<bool>* cancel = nullptr;
    std::atomic<int>* permille = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void reached(double fraction) const
    {
        if (permille)
            permille->store(int(std::clamp(fraction, 0.0, 1.0) * 1000), std::memory_order_relaxed);
    }
};

// A picture read in rows: the reduced picture (RGBA8888, straight alpha), or
// why there is none.
struct DecodedRows {
    QImage reduced;
    QString error;          // a reason, to follow "could not be added: "
    bool cancelled = false; // stopped by the caller, not by the file
};

// Reads the PNG at path row by row (interlaced ones pass by pass) into boxes
// no smaller than minimumSide on a side (see RowReducer).
DecodedRows Utility_decodePngRows(const QString& path, int minimumSide, const DecodeControl& control);

// What the markers of a JPEG tell before it is decoded.
struct JpegLayout {
    struct Component {
        int horizontal = 1; // sampling factors
        int vertical = 1;
    };
    // A stretch of the file: [start, end).
    struct Range {
        qint64 start = 0;
        qint64 end = 0;
    };
    bool complete = false;    // the end-of-picture marker is there
    bool progressive = false; // coded in refining scans
    bool arithmetic = false;
    int scans = 0;
    QSize size;               // as the frame header declares it
    QList<Component> components;
    // Every scan of coefficients after the first (the DC ones excluded), which
    // a decode at an eighth does without.
    QList<Range> acScans;
    // The 8 by 8 blocks the kept scans go over, summed: the decoder's work.
    qint64 blocksOfDcScans = 0;
    qint64 blocksOfAllScans = 0;

    // Blocks of one component, as the decoder pads them.
    qint64 blocksOf(int component) const;
    // Blocks of all components.
    qint64 blocks() const;
};

// Walks the markers of the JPEG at path from its start to the end of its
// picture, reading it in small pieces.
JpegLayout Utility_jpegLayout(const QString& path);

// How a JPEG is decoded.
struct JpegPlan {
    int scaleDenominator = 1; // 1, 2, 4 or 8: decoded at that fraction in its transform
    // Decoded from its DC coefficients alone (scaleDenominator is then 8):
    // the scans of AC coefficients are skipped, and the whole-picture buffer
    // of a progressive or multi-scan file keeps one coefficient per block.
    bool dcOnly = false;
};

// Reads the JPEG at path, laid out as layout, at the plan's scale, row by
// row into boxes no smaller than minimumSide on a side. CMYK (and YCCK)
// pictures are turned into RGB row by row.
DecodedRows Utility_decodeJpegRows(const QString& path, const JpegLayout& layout, const JpegPlan& plan,
                                   int minimumSide, const DecodeControl& control);

// An uncompressed BMP as its headers describe it.
struct BmpLayout {
    qint64 pixelsAt = 0;
    int width = 0;
    int height = 0;
    bool topDown = false; // rows stored from the top (otherwise from the bottom)
    int bitsPerPixel = 0; // 1, 4, 8 (palette), 16, 24 or 32
    int paletteEntryBytes = 4;
    std::vector<QRgb> palette;
    std::array<quint32, 3> masks{}; // red, green, blue of a 16- or 32-bit pixel
};

// The layout of the BMP at path when it is of a kind read in rows: no
// compression or channel masks, with the header of 12 or 40 bytes. Other
// kinds (run-length coded, the later headers with alpha and colour spaces)
// give none and are left to the toolkit's reader.
std::optional<BmpLayout> Utility_bmpLayout(const QString& path);

// Reads the BMP at path, laid out as layout, row by row into boxes no
// smaller than minimumSide on a side.
DecodedRows Utility_decodeBmpRows(const QString& path, const BmpLayout& layout, int minimumSide,
                                  const DecodeControl& control);

// Reads the first picture of the GIF at path (its frame placed on the
// picture's area, transparent or in the background colour around it; an
// interlaced frame in its four passes) row by row into boxes no smaller than
// minimumSide on a side.
DecodedRows Utility_decodeGifRows(const QString& path, int minimumSide, const DecodeControl& control);
