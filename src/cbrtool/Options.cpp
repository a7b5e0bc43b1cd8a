// The table of cbrtool's options.
#include "Options.h"

#include <iterator>

namespace CbrTool {
namespace {

// In the order the help lists them, which is also the order in which options
// a command does not take, or needs, are looked for: the first is named.
constexpr OptionSpec kOptions[] = {
    {NoOption, "h", "help", "Shows the commands; after a command, that command with its options and examples.", nullptr, nullptr},
    {NoOption, nullptr, "help-all", "Shows the commands, then the details of inputs and of menu.json.", nullptr,
     nullptr},
    {NoOption, nullptr, "version", "Shows the version.", nullptr, nullptr},
    {Json, nullptr, "json", "print JSON, as the JSON schemas installed in share/cbrtool/schemas describe it.", nullptr, nullptr},
    {Raw, nullptr, "raw", "carry every byte, without the editor's checks.", nullptr, nullptr},
    {Strict, nullptr, "strict", "exit 1 when there is any warning.", nullptr, nullptr},
    {DryRun, nullptr, "dry-run", "write nothing; print what would change.", nullptr, nullptr},
    {Output, "o", "output", "what to write; - for standard output.", "FILE", nullptr},
    {Expression, "e", "expression", "a change to make, given once per change; they are made in order.", "EXPR",
     nullptr, true},
    {Jobs, "j", "jobs", "how many files to work on at once (the number of cores unless given).", "N", nullptr},
    {Language, nullptr, "language", "the input language, for render the names shown; 0 (English, the default) to 9.",
     "N", "0"},
    {NoOption, "q", "quiet", "Print no results; the exit code tells.", nullptr, nullptr},
    {Timeout, nullptr, "timeout",
     "how long to wait for a pipe or FIFO to give or take something, 1 to 3600 seconds (10 unless given).", "SECONDS",
     "10"},
};

} // namespace

std::span<const OptionSpec> optionTable()
{
    return kOptions;
}

const OptionSpec& optionSpec(Option option)
{
    for (const OptionSpec& entry : kOptions)
        if (entry.option == option)
            return entry;
    return kOptions[0]; // every Option has its row
}

} // namespace CbrTool
