// The table of cbrtool's options.
#include "Options.h"

#include <iterator>

namespace CbrTool {
namespace {

constexpr OptionSpec kOptions[] = {
    {NoOption, "h", "help", "Shows the commands; after a command, that command with its options and examples.", nullptr, nullptr},
    {NoOption, nullptr, "help-all", "Shows the commands, then the details of inputs and of menu.json.", nullptr,
     nullptr},
    {NoOption, nullptr, "version", "Shows the version.", nullptr, nullptr},
    {Json, nullptr, "json", "info, check, diff, lint, set: print JSON.", nullptr, nullptr},
    {Output, "o", "output", "default, rewrite, export, import, render, names: what to write; - for standard output.", "FILE",
     nullptr},
    {Language, nullptr, "language",
     "rewrite, import, set: the input language; render: the names shown; 0 (English, the default) to 9.", "N", "0"},
    {Raw, nullptr, "raw", "export, import: carry every byte, without the editor's checks.", nullptr, nullptr},
    {Strict, nullptr, "strict", "lint: exit 1 when there is any warning.", nullptr, nullptr},
    {Expression, "e", "expression", "set: a change to make, given once per change; they are made in order.", "EXPR",
     nullptr, true},
    {DryRun, nullptr, "dry-run", "set: write nothing; print what would change.", nullptr, nullptr},
    {Jobs, "j", "jobs", "set: how many files to work on at once (the number of cores unless given).", "N", nullptr},
    {NoOption, "q", "quiet", "Print no results; the exit code tells.", nullptr, nullptr},
    {Timeout, nullptr, "timeout",
     "How long to wait for a pipe or FIFO to give or take something, 1 to 3600 seconds (10 unless given).", "SECONDS", "10"},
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
