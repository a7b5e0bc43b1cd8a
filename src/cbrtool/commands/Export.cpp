// export: a menu file as FOLDER/menu.json and FOLDER/images/NN.png.
#include "CbrTool.h"
#include "Console.h"
#include "MenuExport.h"
#include "MenuIO.h"
#include "menufile/MenuFileMap.h"
#include "menufile/MenuInput.h"

#include <QBuffer>
#include <QDir>
#include <QJsonDocument>

#include <memory>

namespace CbrTool {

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

    const QDir folder(options.output);
    if (!QDir().mkpath(folder.filePath(QStringLiteral("images"))))
        return problem(options.output, QStringLiteral("cannot be made as a folder"), UsageError);
    if (!writeBytesTo(folder.filePath(QStringLiteral("menu.json")), QJsonDocument(MenuExport_json(*menu)).toJson()))
        return UsageError;
    const QList<QImage> pictures = menu->pictures();
    for (int j = 0; j < pictures.size(); ++j) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pictures[j].save(&buffer, "PNG");
        if (!writeBytesTo(folder.filePath(MenuExport_pictureName(j)), png))
            return UsageError;
    }
    return Success;
}

} // namespace CbrTool
