// export: a menu file as FOLDER/menu.json and FOLDER/images/NN.png.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "Console.h"
#include "exchange/MenuExport.h"
#include "MenuIO.h"
#include "menufile/FilePath.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace CbrTool {
namespace {

// An empty folder, or one that holds what export writes and nothing else:
// menu.json and images/ with its pictures.
bool isReplaceable(const QString& name)
{
    const QFileInfo info(name);
    if (!info.isDir() || info.isSymLink())
        return false;
    const QDir folder(name);
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return true;
    if (!entries.contains(QStringLiteral("menu.json")))
        return false;
    for (const QString& entry : entries) {
        const QFileInfo item(folder.filePath(entry));
        if (entry == QLatin1String("menu.json") && item.isFile() && !item.isSymLink())
            continue;
        if (entry != QLatin1String("images") || !item.isDir() || item.isSymLink())
            return false;
        static const QRegularExpression picture(QStringLiteral("^\\d\\d\\.png$"));
        const QDir images(item.filePath());
        for (const QFileInfo& file : images.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                          | QDir::NoDotAndDotDot))
            if (!file.isFile() || file.isSymLink() || !picture.match(file.fileName()).hasMatch())
                return false;
    }
    return true;
}

// Puts the folder made at fresh in the place of target, removing what target
// held before.
bool replaceFolder(const QString& fresh, const QString& target, QString& why)
{
    const QByteArray to = QFile::encodeName(target);
    if (::rename(QFile::encodeName(fresh).constData(), to.constData()) == 0)
        return true; // a new name, or an empty folder
    if (errno != EEXIST && errno != ENOTEMPTY) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The earlier export is swapped out in one step, then removed.
    if (::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(fresh).constData(), AT_FDCWD, to.constData(),
                  RENAME_EXCHANGE) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    QDir(fresh).removeRecursively(); // now the earlier export
    return true;
}

} // namespace

int exportMenu(const QStringList& files, const Options& options)
{
    if (options.output == QLatin1String("-"))
        return usageError(QStringLiteral("export writes a folder: -o - is not possible"));
    const QString& fileName = files.first();
    MenuInput input(options.waitSeconds);
    switch (input.load(fileName)) {
    case MenuInput::Outcome::Trouble: return problem(shownName(fileName), input.problem(), UsageError);
    case MenuInput::Outcome::TooLong: return problem(shownName(fileName), input.problem(), Failure);
    case MenuInput::Outcome::Loaded: break;
    }
    if (!options.raw) {
        const MenuFileVerdict verdict = MenuFileMap_verdict(input);
        if (!verdict.read)
            return problem(shownName(fileName),
                           QStringLiteral("not exported: the editor would not open it: %1 (--raw exports it anyway)")
                               .arg(verdictText(verdict)),
                           Failure);
    }
    auto menu = std::make_unique<RawMenu>();
    QString why;
    if (!RawMenu_fromFile(input.held(), *menu, why))
        return problem(shownName(fileName), QStringLiteral("not exported: ") + why, Failure);

    // The folder is made and filled through the toolkit's file classes, which
    // take names as text: a name that is not UTF-8 text would reach another
    // folder, so it is refused.
    if (FilePath_hasRawBytes(options.output))
        return problem(options.output, QStringLiteral("not exported: a folder is reached by a name of UTF-8 text only; "
                                              "give the folder such a name"),
                       UsageError);
    // Written into a new folder beside the target, which takes its place only
    // when every file is in it: an export is complete or absent.
    const QString target = options.output;
    // "menu/" names the folder menu: its parent is where the new one is made.
    const QFileInfo targetInfo(QDir::cleanPath(QDir(target).absolutePath()));
    if (targetInfo.exists() && !isReplaceable(target))
        return problem(target, QStringLiteral("not exported: it is not a folder that export made, nor an empty one; "
                                              "give a new or an empty folder"),
                       UsageError);
    const QString parent = targetInfo.absolutePath();
    if (!QFileInfo(parent).isDir())
        return problem(target, QStringLiteral("cannot be made as a folder"), UsageError);
    QTemporaryDir fresh(QDir(parent).filePath(QStringLiteral(".%1-XXXXXX").arg(targetInfo.fileName())));
    if (!fresh.isValid() || !QDir(fresh.path()).mkdir(QStringLiteral("images")))
        return problem(target, QStringLiteral("cannot be made as a folder"), UsageError);
    const QDir folder(fresh.path());
    if (!writeBytesTo(folder.filePath(QStringLiteral("menu.json")), QJsonDocument(MenuExport_json(*menu)).toJson()))
        return UsageError;
    const QList<QByteArray> pictures = MenuExport_pictureFiles(*menu);
    for (int j = 0; j < pictures.size(); ++j)
        if (!writeBytesTo(folder.filePath(MenuExport_pictureName(j)), pictures[j]))
            return UsageError;
    // A folder as any other the user makes, not the private one QTemporaryDir makes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(fresh.path()).constData(), 0777 & ~mask);
    why.clear();
    if (!replaceFolder(fresh.path(), targetInfo.filePath(), why))
        return problem(target, QStringLiteral("not exported: ") + why, UsageError);
    fresh.setAutoRemove(false);
    return Success;
}

extern const Command kExportCommand = {
    .name = "export",
    .usage = "FILE -o FOLDER [--raw]",
    .help = "Writes FOLDER/menu.json (every field of every record; reserved bytes and\n"
            "controller settings in hexadecimal; names as text; times in seconds and\n"
            "as \"mm:ss\") and FOLDER/images/NN.png (70x70, the file's colours; NN is\n"
            "the image number, from 0). Only a file the editor opens is exported,\n"
            "unless --raw is given, which exports any file. The folder is written\n"
            "whole or not at all; an earlier export there is replaced.",
    .examples = "cbrtool export Menu.cbr -o menu-folder\n"
                "cbrtool export --raw Damaged.cbr -o damaged-folder",
    .exits = {"FOLDER written", "the editor would not open FILE (export it with --raw)", "FILE cannot be read, or FOLDER not written"},
    .takes = Output | Raw | Timeout,
    .needs = Output,
    .run = exportMenu};

} // namespace CbrTool
