// The character repertoire that the name editors accept.
#include "text/ZornCharSet.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

namespace {

struct CharRange {
    char16_t first;
    char16_t last;
};

// Fills a table from inclusive ranges given in ascending order. A range list
// that does not fill the table exactly is not a constant expression, so a wrong
// table fails to compile.
template <std::size_t N>
constexpr std::array<char16_t, N> charTable(std::initializer_list<CharRange> ranges)
{
    std::array<char16_t, N> table{};
    std::size_t count = 0;
    for (const CharRange& range : ranges) {
        for (char32_t c = range.first; c <= range.last; ++c) {
            if (count == N)
                throw "character table overflows";
            table[count++] = static_cast<char16_t>(c);
        }
    }
    if (count != N)
        throw "character table not filled";
    return table;
}

constexpr auto symbolCharList = charTable<33>({
    {u'\u0020', u'\u002F'}, {u'\u003A', u'\u0040'}, {u'\u005B', u'\u0060'}, {u'\u007B', u'\u007E'}});
constexpr auto numericCharList = charTable<10>({{u'\u0030', u'\u0039'}});
constexpr auto englishCharList = charTable<52>({{u'\u0041', u'\u005A'}, {u'\u0061', u'\u007A'}});
constexpr auto katakanaCharList = charTable<96>({{u'\u30A0', u'\u30FF'}});
constexpr auto cyrillicCharList = charTable<256>({{u'\u0400', u'\u04FF'}});

static_assert(symbolCharList.size() == 33);
static_assert(numericCharList.size() == 10);
static_assert(englishCharList.size() == 52);
static_assert(katakanaCharList.size() == 96);
static_assert(cyrillicCharList.size() == 256);
// The search below relies on ascending order.
static_assert(std::ranges::is_sorted(symbolCharList) && std::ranges::is_sorted(englishCharList));

// The blocks held as ranges, in the order they are tried.
constexpr CharRange mappedRanges[] = {
    {u'\u3040', u'\u309F'}, // Hiragana
    {u'\u30A0', u'\u30FF'}, // Katakana
    {u'\u4E00', u'\u9FAF'}, // CJK Unified Ideographs
    {u'\u3400', u'\u4DBF'}, // CJK Unified Ideographs Extension A
    {u'\u0400', u'\u04FF'}, // Cyrillic
};

template <std::size_t N>
bool contains(const std::array<char16_t, N>& table, char16_t character)
{
    return std::ranges::binary_search(table, character);
}

// The table of the language's own script. Each lies inside the blocks above, so
// it speeds up the common case and never changes the answer.
bool inLanguageTable(char16_t character, int language)
{
    switch (language) {
    case 0:
        return contains(englishCharList, character);
    case 7:
        return contains(cyrillicCharList, character);
    case 9:
        return contains(katakanaCharList, character);
    default:
        return false;
    }
}

} // namespace

bool ZornCharSet_isCharMapped(char16_t character, int language)
{
    if (contains(symbolCharList, character) || contains(numericCharList, character)
        || contains(englishCharList, character))
        return true;
    if (inLanguageTable(character, language))
        return true;
    return std::ranges::any_of(mappedRanges, [character](const CharRange& range) {
        return character >= range.first && character <= range.last;
    });
}
