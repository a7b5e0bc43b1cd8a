// render: a printable contact sheet of a menu, as PNG.
#include "commands/Commands.h"
#include "CbrTool.h"
#include "report/ContactSheet.h"
#include "Console.h"
#include "MenuIO.h"

#include <QBuffer>
#include <QGuiApplication>

namespace CbrTool {

// Gets to the PNG in stages, each returning its own exit code: check for a GUI application, load
// the menu, draw it, encode it in memory, write the bytes out.
int render(const QStringList& files, const Options& options)
{
    const QString& fileName = files.first();
    // The cast gives null both for a plain QCoreApplication and for no application object, so a
    // run without drawing support ends before FILE is read.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return problem(QStringLiteral("render"), QStringLiteral("needs the drawing part of the program"), UsageError);
    FreshDocument document;
    int code = Success;
    if (!loadOrComplain(fileName, document, options, code))
        return code;
    const QImage sheet = ContactSheet_render(document.view(), options.language);
    // Encoding goes to memory first, so a picture that cannot be encoded ends the command before
    // writeBytesTo is given the output name.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!sheet.save(&buffer, "PNG"))
        return problem(shownOutput(options.output), QStringLiteral("the picture could not be made"), UsageError);
    return writeBytesTo(options.output, png) ? Success : UsageError;
}

extern const Command kRenderCommand = {
    .name = "render",
    .usage = "FILE -o SHEET.png [--language N]",
    .help = "Draws a printable contact sheet: the 40 products with picture, number,\n"
            "name, state and cook values, then the groups and the lanes.",
    .examples = "cbrtool render Menu.cbr -o sheet.png --language 1",
    .exits = {"SHEET.png written", "the editor would not open FILE", "FILE cannot be read, or SHEET.png not written"},
    .takes = Output | Language | Timeout,
    .needs = Output,
    .draws = true,
    .run = render};

} // namespace CbrTool
