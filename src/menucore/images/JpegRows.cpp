// Reading a JPEG at a reduced scale, row by row, into a reduced picture, through libjpeg.
#include "images/ByteReader.h"
#include "images/RowDecoders.h"
#include "images/RowReducer.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <memory>
#include <optional>
#include <vector>

qint64 JpegLayout::blocksOf(int component) const
{
    if (component < 0 || component >= components.size() || size.isEmpty())
        return 0;
    int hMax = 1, vMax = 1;
    for (const Component& c : components) {
        hMax = std::max(hMax, c.horizontal);
        vMax = std::max(vMax, c.vertical);
    }
    const Component& c = components.at(component);
    const qint64 width = (qint64(size.width()) * c.horizontal + hMax - 1) / hMax;
    const qint64 height = (qint64(size.height()) * c.vertical + vMax - 1) / vMax;
    return ((width + 7) / 8) * ((height + 7) / 8);
}

qint64 JpegLayout::blocks() const
{
    qint64 all = 0;
    for (int c = 0; c < components.size(); ++c)
        all += blocksOf(c);
    return all;
}

JpegLayout Utility_jpegLayout(const QString& path)
{
    JpegLayout layout;
    ByteReader in(path);
    if (!in.isOpen() || in.get() != 0xFF || in.get() != 0xD8)
        return layout;
    QList<int> componentIds;
    bool firstCoefficientScan = true;
    while (!in.atEnd()) {
        // Bytes between segments are skipped, as the decoder does.
        if (!in.findByte(0xFF))
            return layout;
        const qint64 markerAt = in.position();
        in.get();
        const int marker = in.get();
        if (marker < 0)
            return layout;
        if (marker == 0xFF) { // fill byte before a marker
            in.seek(markerAt + 1);
            continue;
        }
        if (marker == 0xD9) { // end of picture
            layout.complete = true;
            return layout;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        const int high = in.get();
        const int low = in.get();
        if (low < 0)
            return layout;
        const qint64 segmentEnd = in.position() + ((high << 8) | low) - 2;
        // Start of a frame: any of the coding processes.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            layout.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            layout.arithmetic = marker >= 0xC9;
            in.get(); // precision
            const int height = (in.get() << 8) | in.get();
            const int width = (in.get() << 8) | in.get();
            const int count = in.get();
            layout.size = QSize(width, height);
            layout.components.clear();
            componentIds.clear();
            for (int c = 0; c < count && !in.atEnd(); ++c) {
                componentIds << in.get();
                const int sampling = in.get();
                in.get(); // quantisation table
                layout.components.append({std::max(1, sampling >> 4), std::max(1, sampling & 15)});
            }
        }
        if (marker != 0xDA) {
            in.seek(segmentEnd);
            continue;
        }

        ++layout.scans;
        const int count = in.get();
        qint64 blocks = 0;
        for (int c = 0; c < count && !in.atEnd(); ++c) {
            blocks += layout.blocksOf(int(componentIds.indexOf(in.get())));
            in.get(); // tables
        }
        const int spectralStart = in.get();
        in.seek(segmentEnd);
        // After a start of scan, coded data runs to the next marker; a 0xFF in
        // it is followed by 0x00 (a stuffed byte) or a restart marker.
        while (in.findByte(0xFF)) {
            const qint64 at = in.position();
            in.get();
            const int next = in.get();
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                continue;
            in.seek(at);
            break;
        }
        layout.blocksOfAllScans += blocks;
        if (layout.progressive && spectralStart > 0 && !firstCoefficientScan)
            layout.acScans.append({markerAt, in.position()});
        else
            layout.blocksOfDcScans += blocks;
        firstCoefficientScan = false;
    }
    return layout;
}

namespace {

constexpr size_t kSourceBuffer = 64 * 1024;

// The file as libjpeg reads it, with the skipped scans left out.
struct Source {
    jpeg_source_mgr manager{};
    ByteReader* reader = nullptr;
    const QList<JpegLayout::Range>* skipped = nullptr;
    qsizetype nextSkipped = 0;
    std::vector<JOCTET> buffer;
};

boolean fillInput(j_decompress_ptr info)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    ByteReader& reader = *source->reader;
    const QList<JpegLayout::Range>& skipped = *source->skipped;
    qint64 at = reader.position();
    while (source->nextSkipped < skipped.size() && at >= skipped.at(source->nextSkipped).start) {
        if (at < skipped.at(source->nextSkipped).end) {
            at = skipped.at(source->nextSkipped).end;
            reader.seek(at);
        }
        ++source->nextSkipped;
    }
    qint64 wanted = qint64(source->buffer.size());
    if (source->nextSkipped < skipped.size())
        wanted = std::min(wanted, skipped.at(source->nextSkipped).start - at);
    qint64 got = reader.read(source->buffer.data(), wanted);
    if (got <= 0) {
        // As libjpeg's own sources do: an end marker ends what is missing
        // (the layout has made sure that nothing is).
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        got = 2;
    }
    source->manager.next_input_byte = source->buffer.data();
    source->manager.bytes_in_buffer = size_t(got);
    return TRUE;
}

void skipInput(j_decompress_ptr info, long count)
{
    auto* source = reinterpret_cast<Source*>(info->src);
    while (count > long(source->manager.bytes_in_buffer)) {
        count -= long(source->manager.bytes_in_buffer);
        source->manager.bytes_in_buffer = 0;
        fillInput(info);
    }
    if (count > 0) {
        source->manager.next_input_byte += count;
        source->manager.bytes_in_buffer -= size_t(count);
    }
}

void noOp(j_decompress_ptr) {}

// The whole-picture coefficient buffer of a progressive or multi-scan file
// when it is decoded at an eighth: the transform of that scale reads only
// the first (DC) coefficient of a block, so only that one is kept for the
// whole picture. The decoder works on a window of full blocks, which holds
// the rows it asked for last; what it writes to the other coefficients is
// never read.
struct DcArray {
    JDIMENSION blocksPerRow = 0;
    JDIMENSION rows = 0;
    JDIMENSION maxAccess = 0;
    std::vector<JCOEF> dc;
    std::vector<JCOEF> window; // maxAccess rows of blocksPerRow blocks
    std::vector<JBLOCKROW> windowRows;
    JDIMENSION windowStart = 0;
    JDIMENSION windowCount = 0;
    bool dirty = false;
};

struct Reading;

struct ErrorManager {
    jpeg_error_mgr manager{};
    Reading* reading = nullptr;
};

// Everything a reading owns, made before libjpeg can jump back out of a
// failure, so that the jump skips no destructor.
struct Reading {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    jpeg_progress_mgr progress{};
    Source source;
    std::jmp_buf jump{};
    bool created = false;
    bool cancelled = false;
    char message[JMSG_LENGTH_MAX] = {};
    const DecodeControl* control = nullptr;
    std::vector<std::unique_ptr<DcArray>> dcArrays;
    void (*realizeOriginal)(j_common_ptr) = nullptr;
    std::optional<RowReducer> reducer;
    std::vector<JSAMPLE> row;
    std::vector<uint8_t> rgba;

    ~Reading()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

Reading* readingOf(j_common_ptr info)
{
    return reinterpret_cast<ErrorManager*>(info->err)->reading;
}

[[noreturn]] void onError(j_common_ptr info)
{
    Reading* reading = readingOf(info);
    (*info->err->format_message)(info, reading->message);
    std::longjmp(reading->jump, 1);
}

void onMessage(j_common_ptr, int) {}

void onProgress(j_common_ptr info)
{
    Reading* reading = readingOf(info);
    const jpeg_progress_mgr& p = reading->progress;
    if (reading->control->cancelled()) {
        reading->cancelled = true;
        std::longjmp(reading->jump, 1);
    }
    if (p.total_passes > 0 && p.pass_limit > 0)
        reading->control->reached((p.completed_passes + double(p.pass_counter) / double(p.pass_limit))
                                  / p.total_passes);
}

jvirt_barray_ptr requestDcArray(j_common_ptr info, int, boolean, JDIMENSION blocksPerRow, JDIMENSION rows,
                                JDIMENSION maxAccess)
{
    Reading* reading = readingOf(info);
    auto array = std::make_unique<DcArray>();
    array->blocksPerRow = blocksPerRow;
    array->rows = rows;
    array->maxAccess = maxAccess;
    reading->dcArrays.push_back(std::move(array));
    return reinterpret_cast<jvirt_barray_ptr>(reading->dcArrays.back().get());
}

void realizeDcArrays(j_common_ptr info)
{
    Reading* reading = readingOf(info);
    reading->realizeOriginal(info);
    for (const std::unique_ptr<DcArray>& array : reading->dcArrays) {
        if (!array->dc.empty())
            continue;
        array->dc.assign(size_t(array->blocksPerRow) * array->rows, 0);
        array->window.assign(size_t(array->blocksPerRow) * array->maxAccess * DCTSIZE2, 0);
        array->windowRows.resize(array->maxAccess);
        for (JDIMENSION r = 0; r < array->maxAccess; ++r)
            array->windowRows[r] =
                reinterpret_cast<JBLOCKROW>(array->window.data() + size_t(r) * array->blocksPerRow * DCTSIZE2);
    }
}

JBLOCKARRAY accessDcArray(j_common_ptr info, jvirt_barray_ptr pointer, JDIMENSION start, JDIMENSION count,
                          boolean writable)
{
    auto* array = reinterpret_cast<DcArray*>(pointer);
    if (array->dc.empty() || count > array->maxAccess || start + count > array->rows) {
        std::snprintf(readingOf(info)->message, JMSG_LENGTH_MAX, "its coefficients are out of their order");
        std::longjmp(readingOf(info)->jump, 1);
    }
    if (start != array->windowStart || count != array->windowCount) {
        if (array->dirty) {
            for (JDIMENSION r = 0; r < array->windowCount; ++r) {
                JCOEF* dc = array->dc.data() + size_t(array->windowStart + r) * array->blocksPerRow;
                const JBLOCKROW blocks = array->windowRows[r];
                for (JDIMENSION b = 0; b < array->blocksPerRow; ++b)
                    dc[b] = blocks[b][0];
            }
        }
        for (JDIMENSION r = 0; r < count; ++r) {
            const JCOEF* dc = array->dc.data() + size_t(start + r) * array->blocksPerRow;
            const JBLOCKROW blocks = array->windowRows[r];
            for (JDIMENSION b = 0; b < array->blocksPerRow; ++b)
                blocks[b][0] = dc[b];
        }
        array->windowStart = start;
        array->windowCount = count;
        array->dirty = false;
    }
    array->dirty = array->dirty || writable;
    return array->windowRows.data();
}

// A CMYK picture is stored inverted (as the common encoders write it): each
// channel times the black channel gives the colour.
void cmykToRgba(const JSAMPLE* in, uint8_t* out, JDIMENSION width)
{
    for (JDIMENSION x = 0; x < width; ++x, in += 4, out += 4) {
        const int k = in[3];
        out[0] = uint8_t(k * in[0] / 255);
        out[1] = uint8_t(k * in[1] / 255);
        out[2] = uint8_t(k * in[2] / 255);
        out[3] = 255;
    }
}

// Holds no object with a destructor: libjpeg leaves it by longjmp on a failure.
bool readRows(Reading& r, const JpegPlan& plan, int minimumSide)
{
    if (setjmp(r.jump))
        return false;
    jpeg_create_decompress(&r.info);
    r.created = true;
    r.info.src = &r.source.manager;
    r.info.progress = &r.progress;
    // Whatever the decoder allocates itself stays within this (the buffers of
    // rows; the coefficients of a whole picture held at full scale).
    r.info.mem->max_memory_to_use = 64L << 20;
    if (plan.dcOnly) {
        r.realizeOriginal = r.info.mem->realize_virt_arrays;
        r.info.mem->request_virt_barray = requestDcArray;
        r.info.mem->realize_virt_arrays = realizeDcArrays;
        r.info.mem->access_virt_barray = accessDcArray;
    }
    jpeg_read_header(&r.info, TRUE);
    const bool cmyk = r.info.jpeg_color_space == JCS_CMYK || r.info.jpeg_color_space == JCS_YCCK;
    r.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    r.info.scale_num = 1;
    r.info.scale_denom = JDIMENSION(plan.dcOnly ? 8 : plan.scaleDenominator);
    // Smoothing guesses the coefficients of a picture cut short; a whole one
    // has them all, and with only the DC ones kept there are none to guess from.
    r.info.do_block_smoothing = FALSE;
    r.info.buffered_image = FALSE;
    jpeg_start_decompress(&r.info);

    const JDIMENSION width = r.info.output_width;
    const JDIMENSION height = r.info.output_height;
    r.row.resize(size_t(width) * size_t(r.info.output_components));
    r.rgba.resize(size_t(width) * 4);
    r.reducer.emplace(QSize(int(width), int(height)), minimumSide);
    while (r.info.output_scanline < height) {
        if (r.control->cancelled()) {
            r.cancelled = true;
            return false;
        }
        const int y = int(r.info.output_scanline);
        JSAMPROW rows[1] = {r.row.data()};
        if (jpeg_read_scanlines(&r.info, rows, 1) != 1)
            break;
        if (cmyk) {
            cmykToRgba(r.row.data(), r.rgba.data(), width);
            r.reducer->addRow(y, r.rgba.data(), int(width));
        } else {
            r.reducer->addRow(y, r.row.data(), int(width));
        }
    }
    // The rest of the file (what follows the picture) is not needed.
    jpeg_abort_decompress(&r.info);
    return r.info.output_scanline >= height || height == 0;
}

} // namespace

DecodedRows Utility_decodeJpegRows(const QString& path, const JpegLayout& layout, const JpegPlan& plan,
                                   int minimumSide, const DecodeControl& control)
{
    DecodedRows decoded;
    ByteReader reader(path);
    if (!reader.isOpen()) {
        decoded.error = QStringLiteral("it could not be opened");
        return decoded;
    }
    auto reading = std::make_unique<Reading>();
    Reading& r = *reading;
    r.control = &control;
    r.info.err = jpeg_std_error(&r.errors.manager);
    r.errors.reading = &r;
    r.errors.manager.error_exit = onError;
    r.errors.manager.emit_message = onMessage;
    r.progress.progress_monitor = onProgress;
    static const QList<JpegLayout::Range> nothing;
    r.source.reader = &reader;
    r.source.skipped = plan.dcOnly ? &layout.acScans : &nothing;
    r.source.buffer.resize(kSourceBuffer);
    r.source.manager.init_source = noOp;
    r.source.manager.fill_input_buffer = fillInput;
    r.source.manager.skip_input_data = skipInput;
    r.source.manager.resync_to_restart = jpeg_resync_to_restart;
    r.source.manager.term_source = noOp;

    if (readRows(r, plan, minimumSide)) {
        decoded.reduced = r.reducer->image();
    } else if (r.cancelled) {
        decoded.cancelled = true;
    } else {
        const QString why = QString::fromLatin1(r.message).trimmed();
        decoded.error = why.isEmpty() ? QStringLiteral("its picture data is damaged")
                                      : QStringLiteral("its picture data is damaged (%1)").arg(why);
    }
    return decoded;
}
