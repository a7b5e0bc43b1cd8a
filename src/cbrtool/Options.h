// The options of cbrtool's command line: one table of what each is called,
// what it says in the help and whether it takes a value. Which command takes
// or needs which is said by the table of commands (commands/Commands.h), and
// the help lists those commands from it.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace CbrTool {

// What the options given ask for, once the command line is understood.
struct Options {
    bool json = false, quiet = false, raw = false, strict = false;
    int language = 0;
    int waitSeconds = 10;
    QString output;
    QStringList expressions; // -e, in the order given
    bool dryRun = false;
    int jobs = 0;            // -j; 0 when not given
};

// The options that only some commands take, as bits of Command::takes and
// Command::needs.
enum Option : unsigned {
    NoOption = 0,
    Json = 1u << 0,
    Output = 1u << 1,
    Language = 1u << 2,
    Raw = 1u << 3,
    Timeout = 1u << 4,
    Strict = 1u << 5,
    Expression = 1u << 6,
    DryRun = 1u << 7,
    Jobs = 1u << 8,
};
constexpr unsigned operator|(Option a, Option b) { return unsigned(a) | unsigned(b); }
constexpr unsigned operator|(unsigned a, Option b) { return a | unsigned(b); }

struct OptionSpec {
    Option option;           // NoOption: every command takes it
    const char* shortName;   // "o" for -o, or nullptr
    const char* longName;    // "output" for --output
    const char* description; // as the help shows it, after the commands that take it
    const char* valueName;   // "FILE" when the option takes a value, else nullptr
    const char* defaultValue;
    bool repeatable = false; // may be given more than once, each value kept

    bool takesValue() const { return valueName != nullptr; }
    // As a usage error names it: -o, or --json.
    QString shown() const
    {
        return shortName ? QLatin1Char('-') + QLatin1String(shortName) : QStringLiteral("--") + QLatin1String(longName);
    }
};

// In the order the help lists them.
std::span<const OptionSpec> optionTable();
const OptionSpec& optionSpec(Option option);

} // namespace CbrTool
