// CRC-16/MODBUS over a byte range: the constant byte table, and faster ways to
// the same values (sixteen bytes per step through tables derived from it, or
// carry-less multiplication where the processor has it), each proven against
// the table before it is used.
#include "menufile/Crc16.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define CRC16_HAVE_CLMUL 1
#endif

// Entry i is the register update for byte value i (reflected polynomial 0xA001).
const uint16_t l_Crc16Table[256] = {
    0x0000, 0xC0C1, 0xC181, 0x0140, 0xC301, 0x03C0, 0x0280, 0xC241,
    0xC601, 0x06C0, 0x0780, 0xC741, 0x0500, 0xC5C1, 0xC481, 0x0440,
    0xCC01, 0x0CC0, 0x0D80, 0xCD41, 0x0F00, 0xCFC1, 0xCE81, 0x0E40,
    0x0A00, 0xCAC1, 0xCB81, 0x0B40, 0xC901, 0x09C0, 0x0880, 0xC841,
    0xD801, 0x18C0, 0x1980, 0xD941, 0x1B00, 0xDBC1, 0xDA81, 0x1A40,
    0x1E00, 0xDEC1, 0xDF81, 0x1F40, 0xDD01, 0x1DC0, 0x1C80, 0xDC41,
    0x1400, 0xD4C1, 0xD581, 0x1540, 0xD701, 0x17C0, 0x1680, 0xD641,
    0xD201, 0x12C0, 0x1380, 0xD341, 0x1100, 0xD1C1, 0xD081, 0x1040,
    0xF001, 0x30C0, 0x3180, 0xF141, 0x3300, 0xF3C1, 0xF281, 0x3240,
    0x3600, 0xF6C1, 0xF781, 0x3740, 0xF501, 0x35C0, 0x3480, 0xF441,
    0x3C00, 0xFCC1, 0xFD81, 0x3D40, 0xFF01, 0x3FC0, 0x3E80, 0xFE41,
    0xFA01, 0x3AC0, 0x3B80, 0xFB41, 0x3900, 0xF9C1, 0xF881, 0x3840,
    0x2800, 0xE8C1, 0xE981, 0x2940, 0xEB01, 0x2BC0, 0x2A80, 0xEA41,
    0xEE01, 0x2EC0, 0x2F80, 0xEF41, 0x2D00, 0xEDC1, 0xEC81, 0x2C40,
    0xE401, 0x24C0, 0x2580, 0xE541, 0x2700, 0xE7C1, 0xE681, 0x2640,
    0x2200, 0xE2C1, 0xE381, 0x2340, 0xE101, 0x21C0, 0x2080, 0xE041,
    0xA001, 0x60C0, 0x6180, 0xA141, 0x6300, 0xA3C1, 0xA281, 0x6240,
    0x6600, 0xA6C1, 0xA781, 0x6740, 0xA501, 0x65C0, 0x6480, 0xA441,
    0x6C00, 0xACC1, 0xAD81, 0x6D40, 0xAF01, 0x6FC0, 0x6E80, 0xAE41,
    0xAA01, 0x6AC0, 0x6B80, 0xAB41, 0x6900, 0xA9C1, 0xA881, 0x6840,
    0x7800, 0xB8C1, 0xB981, 0x7940, 0xBB01, 0x7BC0, 0x7A80, 0xBA41,
    0xBE01, 0x7EC0, 0x7F80, 0xBF41, 0x7D00, 0xBDC1, 0xBC81, 0x7C40,
    0xB401, 0x74C0, 0x7580, 0xB541, 0x7700, 0xB7C1, 0xB681, 0x7640,
    0x7200, 0xB2C1, 0xB381, 0x7340, 0xB101, 0x71C0, 0x7080, 0xB041,
    0x5000, 0x90C1, 0x9181, 0x5140, 0x9301, 0x53C0, 0x5280, 0x9241,
    0x9601, 0x56C0, 0x5780, 0x9741, 0x5500, 0x95C1, 0x9481, 0x5440,
    0x9C01, 0x5CC0, 0x5D80, 0x9D41, 0x5F00, 0x9FC1, 0x9E81, 0x5E40,
    0x5A00, 0x9AC1, 0x9B81, 0x5B40, 0x9901, 0x59C0, 0x5880, 0x9841,
    0x8801, 0x48C0, 0x4980, 0x8941, 0x4B00, 0x8BC1, 0x8A81, 0x4A40,
    0x4E00, 0x8EC1, 0x8F81, 0x4F40, 0x8D01, 0x4DC0, 0x4C80, 0x8C41,
    0x4400, 0x84C1, 0x8581, 0x4540, 0x8701, 0x47C0, 0x4680, 0x8641,
    0x8201, 0x42C0, 0x4380, 0x8341, 0x4100, 0x81C1, 0x8081, 0x4040,
};


namespace {

uint16_t updatePlain(uint16_t crc, const uint8_t* bytes, std::size_t size)
{
    for (std::size_t n = 0; n < size; ++n)
        crc = uint16_t(l_Crc16Table[(bytes[n] ^ crc) & 0xFF] ^ (crc >> 8));
    return crc;
}

// Entry [k][b]: the register update for byte b followed by k zero bytes, so that
// sixteen bytes are folded into the register with sixteen independent lookups.
using SliceTables = std::array<std::array<uint16_t, 256>, 16>;

const SliceTables& sliceTables()
{
    static const SliceTables tables = [] {
        SliceTables t{};
        for (int b = 0; b < 256; ++b)
            t[0][b] = l_Crc16Table[b];
        for (int k = 1; k < 16; ++k)
            for (int b = 0; b < 256; ++b)
                t[k][b] = uint16_t((t[k - 1][b] >> 8) ^ l_Crc16Table[t[k - 1][b] & 0xFF]);
        return t;
    }();
    return tables;
}

uint16_t updateSliced(uint16_t crc, const uint8_t* bytes, std::size_t size)
{
    const SliceTables& t = sliceTables();
    while (size >= 16) {
        const unsigned b0 = bytes[0] ^ (crc & 0xFF);
        const unsigned b1 = bytes[1] ^ (crc >> 8);
        crc = uint16_t(t[15][b0] ^ t[14][b1] ^ t[13][bytes[2]] ^ t[12][bytes[3]] ^ t[11][bytes[4]]
                       ^ t[10][bytes[5]] ^ t[9][bytes[6]] ^ t[8][bytes[7]] ^ t[7][bytes[8]] ^ t[6][bytes[9]]
                       ^ t[5][bytes[10]] ^ t[4][bytes[11]] ^ t[3][bytes[12]] ^ t[2][bytes[13]]
                       ^ t[1][bytes[14]] ^ t[0][bytes[15]]);
        bytes += 16;
        size -= 16;
    }
    return updatePlain(crc, bytes, size);
}

#ifdef CRC16_HAVE_CLMUL

// Polynomial arithmetic over GF(2) for the folding constants: x^n mod P, where
// P = x^16 + x^15 + x^2 + 1 (0x8005 with its leading term).
uint32_t xPowerModP(unsigned n)
{
    uint32_t value = 1; // x^0
    for (unsigned i = 0; i < n; ++i) {
        value <<= 1;
        if (value & 0x10000)
            value ^= 0x18005;
    }
    return value;
}

// The register works on bit-reflected values: bit t of a 64-bit operand is the
// coefficient of x^(63 - t).
uint64_t reflectedConstant(unsigned n)
{
    const uint32_t c = xPowerModP(n);
    uint64_t r = 0;
    for (int d = 0; d < 16; ++d)
        if (c & (1u << d))
            r |= uint64_t(1) << (63 - d);
    return r;
}

struct FoldConstants {
    __m128i by2048; // folds a 128-bit lane over 2048 bits
    __m128i by1024; // folds a 128-bit lane over 1024 bits
    __m128i by512; // folds a 128-bit lane over 512 bits
    __m128i by128; // folds one 128-bit block into the next
};

const FoldConstants& foldConstants()
{
    // A carry-less product of reflected operands comes out multiplied by x once
    // more, hence the exponents one below the fold distance (+64 for the high half).
    static const FoldConstants constants = {
        _mm_set_epi64x(int64_t(reflectedConstant(2047)), int64_t(reflectedConstant(2111))),
        _mm_set_epi64x(int64_t(reflectedConstant(1023)), int64_t(reflectedConstant(1087))),
        _mm_set_epi64x(int64_t(reflectedConstant(511)), int64_t(reflectedConstant(575))),
        _mm_set_epi64x(int64_t(reflectedConstant(127)), int64_t(reflectedConstant(191))),
    };
    return constants;
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i value, __m128i constants)
{
    const __m128i low = _mm_clmulepi64_si128(value, constants, 0x00);  // low half x constants.low
    const __m128i high = _mm_clmulepi64_si128(value, constants, 0x11); // high half x constants.high
    return _mm_xor_si128(low, high);
}

// Folds the whole 16-byte blocks left into value, one after another, then
// finishes with the table: value's 16 bytes as a remainder with the same CRC,
// and the tail after them.
__attribute__((target("pclmul,sse4.1"))) inline uint16_t finishFolded(__m128i value, __m128i by128,
                                                                      const uint8_t* bytes, std::size_t size)
{
    while (size >= 16) {
        value = _mm_xor_si128(fold(value, by128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
        bytes += 16;
        size -= 16;
    }
    uint8_t remainder[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(remainder), value);
    return updateSliced(updateSliced(0, remainder, 16), bytes, size);
}

// Folds whole 16-byte blocks down to one 16-byte remainder with the same CRC,
// which the table then finishes together with the tail.
__attribute__((target("pclmul,sse4.1"))) uint16_t updateFolded(uint16_t crc, const uint8_t* bytes, std::size_t size)
{
    if (size < 64)
        return updateSliced(crc, bytes, size);
    const FoldConstants& k = foldConstants();
    const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };

    // Eight lanes of 16 bytes each fold over 128 bytes, so that the multiplier
    // is never waiting for its previous product. The register's value enters as
    // a change of the first two message bytes.
    if (size >= 256) {
        __m128i lanes[8];
        for (int n = 0; n < 8; ++n)
            lanes[n] = load(bytes + 16 * n);
        lanes[0] = _mm_xor_si128(lanes[0], _mm_cvtsi32_si128(crc));
        bytes += 128;
        size -= 128;
        while (size >= 128) {
            for (int n = 0; n < 8; ++n)
                lanes[n] = _mm_xor_si128(fold(lanes[n], k.by1024), load(bytes + 16 * n));
            bytes += 128;
            size -= 128;
        }
        __m128i value = lanes[0];
        for (int n = 1; n < 8; ++n)
            value = _mm_xor_si128(fold(value, k.by128), lanes[n]);
        return finishFolded(value, k.by128, bytes, size);
    }
    __m128i lane0 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(crc));
    __m128i lane1 = load(bytes + 16);
    __m128i lane2 = load(bytes + 32);
    __m128i lane3 = load(bytes + 48);
    bytes += 64;
    size -= 64;
    while (size >= 64) {
        lane0 = _mm_xor_si128(fold(lane0, k.by512), load(bytes));
        lane1 = _mm_xor_si128(fold(lane1, k.by512), load(bytes + 16));
        lane2 = _mm_xor_si128(fold(lane2, k.by512), load(bytes + 32));
        lane3 = _mm_xor_si128(fold(lane3, k.by512), load(bytes + 48));
        bytes += 64;
        size -= 64;
    }
    __m128i value = _mm_xor_si128(fold(lane0, k.by128), lane1);
    value = _mm_xor_si128(fold(value, k.by128), lane2);
    value = _mm_xor_si128(fold(value, k.by128), lane3);
    return finishFolded(value, k.by128, bytes, size);
}

// The same folding four lanes to a register: sixteen lanes of 16 bytes fold
// over 256 bytes per step.
__attribute__((target("avx512f,avx512vl,avx512bw,vpclmulqdq,pclmul,sse4.1"))) uint16_t
updateFoldedWide(uint16_t crc, const uint8_t* bytes, std::size_t size)
{
    if (size < 512)
        return updateFolded(crc, bytes, size);
    const FoldConstants& k = foldConstants();
    // The same pair of constants in each 128-bit lane: low word first.
    const int64_t low = _mm_cvtsi128_si64(k.by2048);
    const int64_t high = _mm_extract_epi64(k.by2048, 1);
    const __m512i by2048 = _mm512_set4_epi64(high, low, high, low);
    __m512i lanes[4] = {_mm512_loadu_si512(bytes), _mm512_loadu_si512(bytes + 64), _mm512_loadu_si512(bytes + 128),
                        _mm512_loadu_si512(bytes + 192)};
    lanes[0] = _mm512_xor_si512(lanes[0], _mm512_zextsi128_si512(_mm_cvtsi32_si128(crc)));
    bytes += 256;
    size -= 256;
    while (size >= 256) {
        for (int n = 0; n < 4; ++n) {
            const __m512i low = _mm512_clmulepi64_epi128(lanes[n], by2048, 0x00);
            const __m512i high = _mm512_clmulepi64_epi128(lanes[n], by2048, 0x11);
            lanes[n] = _mm512_ternarylogic_epi64(low, high, _mm512_loadu_si512(bytes + 64 * n), 0x96);
        }
        bytes += 256;
        size -= 256;
    }
    alignas(64) uint8_t blocks[256];
    for (int n = 0; n < 4; ++n)
        _mm512_store_si512(blocks + 64 * n, lanes[n]);
    // The compiler leaves the wide registers' upper halves in use here; until
    // they are cleared, every SSE instruction the process runs afterwards
    // (the reader's picture conversion, Qt's own loops) waits on them.
    _mm256_zeroupper();
    __m128i value = _mm_load_si128(reinterpret_cast<const __m128i*>(blocks));
    for (int n = 1; n < 16; ++n)
        value = _mm_xor_si128(fold(value, k.by128), _mm_load_si128(reinterpret_cast<const __m128i*>(blocks + 16 * n)));
    return finishFolded(value, k.by128, bytes, size);
}

#endif

using Update = uint16_t (*)(uint16_t, const uint8_t*, std::size_t);

// A way is used only when it gives the table's value for every length and
// starting alignment of a varied buffer, and for the check string.
bool agreesWithTable(Update update)
{
    std::array<uint8_t, 1400> sample{};
    uint32_t seed = 0x12345678;
    for (uint8_t& byte : sample) {
        seed = seed * 1664525u + 1013904223u;
        byte = uint8_t(seed >> 24);
    }
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    if (update(0xFFFF, check, sizeof check) != 0x4B37)
        return false;
    for (std::size_t start = 0; start < 16; ++start)
        for (std::size_t size = 0; start + size <= sample.size(); size += (size < 160 ? 1 : 29))
            if (update(0xFFFF, sample.data() + start, size) != updatePlain(0xFFFF, sample.data() + start, size))
                return false;
    for (uint16_t crc : {uint16_t(0), uint16_t(0x1D0F), uint16_t(0x8001)})
        if (update(crc, sample.data() + 3, 1333) != updatePlain(crc, sample.data() + 3, 1333))
            return false;
    return true;
}

struct Choice {
    Update update;
    const char* name;
};

const Choice& chosen()
{
    static const Choice choice = [] {
#ifdef CRC16_HAVE_CLMUL
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
            && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("vpclmulqdq")
            && agreesWithTable(updateFoldedWide))
            return Choice{updateFoldedWide, "carry-less multiply, 512-bit"};
        if (__builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1") && agreesWithTable(updateFolded))
            return Choice{updateFolded, "carry-less multiply"};
#endif
        if (agreesWithTable(updateSliced))
            return Choice{updateSliced, "slice-by-16"};
        return Choice{updatePlain, "byte table"};
    }();
    return choice;
}

} // namespace

uint16_t Utility_getCRC16(const void* data, uint16_t size)
{
    return Crc16_update(0xFFFF, data, size);
}

uint16_t Crc16_update(uint16_t crc, const void* data, std::size_t size)
{
    return chosen().update(crc, static_cast<const uint8_t*>(data), size);
}

uint16_t Crc16_updateByTable(uint16_t crc, const void* data, std::size_t size)
{
    return updatePlain(crc, static_cast<const uint8_t*>(data), size);
}

uint16_t Crc16_updateSliced(uint16_t crc, const void* data, std::size_t size)
{
    return updateSliced(crc, static_cast<const uint8_t*>(data), size);
}

const char* Crc16_method()
{
    return chosen().name;
}
