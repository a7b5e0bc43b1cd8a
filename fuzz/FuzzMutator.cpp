// A mutation that knows the menu file's layout: it changes header offsets, counts,
// names and the bytes of one record at a time, and keeps offsets inside the file,
// so that inputs reach the images, groups and lanes records rather than stopping
// at a record cut off by the end of the file.
#include "FuzzReader.h"

#include "menu/MenuRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Random = std::minstd_rand;

// Input byte 0 is the mode; the file starts at byte 1.
constexpr size_t kFileStart = 1;

struct Span {
    size_t offset; // in the file
    size_t size;
};

class Input {
public:
    Input(uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t fileSize() const { return size_ - kFileStart; }
    uint8_t& mode() { return data_[0]; }

    bool fits(size_t offset, size_t length) const { return offset + length <= fileSize(); }

    uint32_t u32(size_t offset) const
    {
        uint32_t value = 0;
        if (fits(offset, 4))
            std::memcpy(&value, data_ + kFileStart + offset, 4);
        return value;
    }
    void setU32(size_t offset, uint32_t value)
    {
        if (fits(offset, 4))
            std::memcpy(data_ + kFileStart + offset, &value, 4);
    }
    void setU16(size_t offset, uint16_t value)
    {
        if (fits(offset, 2))
            std::memcpy(data_ + kFileStart + offset, &value, 2);
    }
    void setU8(size_t offset, uint8_t value)
    {
        if (fits(offset, 1))
            data_[kFileStart + offset] = value;
    }
    uint8_t* at(size_t offset) { return data_ + kFileStart + offset; }

private:
    uint8_t* data_;
    size_t size_;
};

// Header field positions (the current revision's; the earlier one shares them
// but for the lane record offset).
constexpr size_t kConfigurationField = offsetof(MenuFileHeader, configurationOffset);
constexpr size_t productField(int slot) { return offsetof(MenuFileHeader, productOffsets) + 4 * size_t(slot); }
constexpr size_t imageField(int image) { return offsetof(MenuFileHeader, imageOffsets) + 4 * size_t(image); }
constexpr size_t kGroupsField = offsetof(MenuFileHeader, groupsOffset);
constexpr size_t kLanesField = offsetof(MenuFileHeader, laneRecordOffset);

template <typename T>
const T& pick(Random& random, const std::vector<T>& choices)
{
    return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
}

size_t below(Random& random, size_t bound)
{
    return bound == 0 ? 0 : std::uniform_int_distribution<size_t>(0, bound - 1)(random);
}

// Every record the header points to that lies wholly inside the file.
std::vector<Span> recordsInside(const Input& input)
{
    std::vector<Span> spans;
    auto add = [&](size_t field, size_t size) {
        const uint32_t offset = input.u32(field);
        if (offset != 0 && input.fits(offset, size))
            spans.push_back({offset, size});
    };
    add(kConfigurationField, sizeof(ConfigurationRecord));
    for (int slot = 0; slot < kProductCount; ++slot)
        add(productField(slot), sizeof(Product));
    for (int image = 0; image < kMaxImageCount; ++image)
        add(imageField(image), sizeof(Icon));
    add(kGroupsField, sizeof(ProductGroups_Tag));
    add(kLanesField, sizeof(LaneRecord));
    return spans;
}

// A position for a record of size bytes: another record's start, a little off
// it, a spot near the end of the file, or absent.
uint32_t somePosition(Random& random, const Input& input, size_t size)
{
    const std::vector<Span> records = recordsInside(input);
    switch (below(random, 6)) {
    case 0:
        return 0;
    case 1:
    case 2:
        if (!records.empty())
            return uint32_t(pick(random, records).offset);
        break;
    case 3:
        if (!records.empty())
            return uint32_t(pick(random, records).offset + below(random, 9) - 4);
        break;
    case 4:
        // At or just short of the last place where the record still fits.
        if (input.fileSize() >= size)
            return uint32_t(input.fileSize() - size + below(random, 3));
        break;
    default:
        break;
    }
    return uint32_t(below(random, input.fileSize() + 1));
}

void moveAnOffset(Random& random, Input& input)
{
    const size_t choice = below(random, 5);
    if (choice == 0)
        input.setU32(kConfigurationField, somePosition(random, input, sizeof(ConfigurationRecord)));
    else if (choice == 1)
        input.setU32(productField(int(below(random, kProductCount))), somePosition(random, input, sizeof(Product)));
    else if (choice == 2)
        input.setU32(imageField(int(below(random, kMaxImageCount))), somePosition(random, input, sizeof(Icon)));
    else if (choice == 3)
        input.setU32(kGroupsField, somePosition(random, input, sizeof(ProductGroups_Tag)));
    else
        input.setU32(kLanesField, somePosition(random, input, sizeof(LaneRecord)));
}

// A new image count, and most of the time image positions that agree with it:
// the first min(count, 40) point at the images already in the file, in turn.
void changeTheImageCount(Random& random, Input& input)
{
    const uint32_t configuration = input.u32(kConfigurationField);
    if (configuration == 0 || !input.fits(configuration, sizeof(ConfigurationRecord)))
        return;
    static const std::vector<int> counts{0, 1, 2, 3, 17, 39, 40, 41, 42, 100, 255};
    const int count = below(random, 4) == 0 ? int(below(random, 256)) : pick(random, counts);
    input.setU8(configuration + offsetof(ConfigurationRecord, imageCount), uint8_t(count));
    if (below(random, 4) == 0)
        return;

    std::vector<uint32_t> images;
    for (int image = 0; image < kMaxImageCount; ++image) {
        const uint32_t offset = input.u32(imageField(image));
        if (offset != 0 && input.fits(offset, sizeof(Icon)))
            images.push_back(offset);
    }
    if (images.empty())
        return;
    for (int image = 0; image < kMaxImageCount; ++image)
        input.setU32(imageField(image), image < count ? images[size_t(image) % images.size()] : 0);
}

void changeTheGroupCount(Random& random, Input& input)
{
    const uint32_t groups = input.u32(kGroupsField);
    if (groups == 0 || !input.fits(groups, sizeof(ProductGroups_Tag)))
        return;
    static const std::vector<int> counts{0, 1, 2, 3, 7, 8, 9, 255};
    const int count = below(random, 4) == 0 ? int(below(random, 256)) : pick(random, counts);
    input.setU8(groups + offsetof(ProductGroups_Tag, groupCount), uint8_t(count));
}

// A name field of a product or a group, filled with text that decoding has to
// handle: characters of one to four bytes, malformed sequences, a line break,
// no NUL at all, or nothing.
void writeAName(Random& random, Input& input)
{
    size_t field;
    size_t width;
    if (below(random, 2) == 0) {
        const uint32_t product = input.u32(productField(int(below(random, kProductCount))));
        if (product == 0 || !input.fits(product, sizeof(Product)))
            return;
        field = product + offsetof(Product, name) + kProductNameWidth * below(random, kLanguageCount);
        width = kProductNameWidth;
    } else {
        const uint32_t groups = input.u32(kGroupsField);
        if (groups == 0 || !input.fits(groups, sizeof(ProductGroups_Tag)))
            return;
        field = groups + offsetof(ProductGroups_Tag, groupName)
              + kGroupNameWidth * (below(random, kLanguageCount) * kGroupIndexCount + below(random, kGroupIndexCount));
        width = kGroupNameWidth;
    }
    static const std::vector<std::vector<uint8_t>> pieces{
        {'A'}, {'z'}, {' '}, {'\n'}, {'\r'},
        {0xD0, 0x96},             // Cyrillic
        {0xE3, 0x82, 0xA2},       // Katakana
        {0xE6, 0x9C, 0x9D},       // CJK ideograph
        {0xE2, 0x80, 0x8B},       // zero-width space
        {0xEF, 0xBB, 0xBF},       // byte order mark
        {0xF0, 0x9F, 0x8D, 0x9F}, // outside the basic plane
        {0x80}, {0xBF}, {0xC0, 0xAF}, {0xC3}, {0xE3, 0x82}, {0xED, 0xA0, 0x80},
        {0xF4, 0x90, 0x80, 0x80}, {0xFE}, {0xFF},
    };
    std::vector<uint8_t> text;
    const size_t pieceCount = below(random, 4) == 0 ? width : below(random, 12);
    for (size_t k = 0; k < pieceCount && text.size() < width + 4; ++k) {
        const std::vector<uint8_t>& piece = pick(random, pieces);
        text.insert(text.end(), piece.begin(), piece.end());
    }
    // Most names end in a NUL inside the field; some run to its end.
    const bool terminated = below(random, 4) != 0;
    if (terminated && text.size() >= width)
        text.resize(width - 1);
    if (!terminated)
        text.resize(width, 'W');
    if (terminated)
        text.resize(width, 0);
    if (input.fits(field, width))
        std::memcpy(input.at(field), text.data(), width);
}

// Hands the bytes of one record (or of the header) to libFuzzer's own mutation,
// which keeps them in place.
void mutateOneRecord(Random& random, Input& input)
{
    std::vector<Span> spans = recordsInside(input);
    if (input.fits(0, sizeof(MenuFileHeader)))
        spans.push_back({0, sizeof(MenuFileHeader)});
    if (spans.empty())
        return;
    Span span = pick(random, spans);
    // An image is mostly pixels; its header words and first row are enough.
    if (span.size == sizeof(Icon))
        span.size = 18 + 140;
    std::vector<uint8_t> bytes(input.at(span.offset), input.at(span.offset) + span.size);
    const size_t mutated = LLVMFuzzerMutate(bytes.data(), bytes.size(), bytes.size());
    std::memcpy(input.at(span.offset), bytes.data(), std::min(mutated, span.size));
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    Random random(seed);
    // Short inputs, and now and then any input, get libFuzzer's plain mutation,
    // which also changes lengths.
    if (size <= kFileStart + sizeof(MenuFileHeader) || below(random, 10) == 0)
        return LLVMFuzzerMutate(data, size, maxSize);

    Input input(data, size);
    const size_t steps = 1 + below(random, 3);
    for (size_t step = 0; step < steps; ++step) {
        switch (below(random, 11)) {
        case 0:
        case 1:
        case 2:
            mutateOneRecord(random, input);
            break;
        case 3:
        case 4:
            moveAnOffset(random, input);
            break;
        case 5:
            changeTheImageCount(random, input);
            break;
        case 6:
            changeTheGroupCount(random, input);
            break;
        case 7:
        case 8:
            writeAName(random, input);
            break;
        case 9: {
            static const std::vector<uint16_t> revisions{0, 1, 2, 0xFFFF};
            input.setU16(offsetof(MenuFileHeader, fileRevision), pick(random, revisions));
            break;
        }
        default:
            // Another input language for the writer, or another reseal mode.
            input.mode() ^= uint8_t(1u << below(random, 8));
            break;
        }
    }
    // Now and then the file ends early, at or near the end of a record.
    if (below(random, 20) == 0) {
        const std::vector<Span> records = recordsInside(input);
        if (!records.empty()) {
            const Span& record = pick(random, records);
            const size_t end = std::min(record.offset + record.size - below(random, 3), input.fileSize());
            return kFileStart + end;
        }
    }
    return size;
}
