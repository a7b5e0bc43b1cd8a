// The table of cbrtool's commands. A new command is a file of its own in this
// folder holding its function and its entry (name, help, exit codes, options),
// and here that entry's declaration and its place in the table.
#include "commands/Commands.h"

namespace CbrTool {

// Each defined, with its help, in the file of its command's name.
extern const Command kInfoCommand;
extern const Command kVerifyCommand;
extern const Command kCheckCommand;
extern const Command kDiffCommand;
extern const Command kExportCommand;
extern const Command kImportCommand;
extern const Command kRenderCommand;
extern const Command kDefaultCommand;
extern const Command kRewriteCommand;
extern const Command kNamesCommand;
extern const Command kLintCommand;
extern const Command kSetCommand;

namespace {

const Command* const kCommands[] = {
    &kInfoCommand,
    &kVerifyCommand,
    &kCheckCommand,
    &kDiffCommand,
    &kExportCommand,
    &kImportCommand,
    &kRenderCommand,
    &kDefaultCommand,
    &kRewriteCommand,
    &kNamesCommand,
    &kLintCommand,
    &kSetCommand,
};

} // namespace

std::span<const Command* const> commandTable()
{
    return kCommands;
}

const Command* findCommand(QStringView name)
{
    for (const Command* command : kCommands)
        if (name == QLatin1String(command->name))
            return command;
    return nullptr;
}

} // namespace CbrTool
