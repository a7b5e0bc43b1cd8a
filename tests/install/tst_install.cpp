// The installation: cmake --install into a fresh prefix, then every file a
// desktop needs, checked with the desktop's own tools where there are some.
#include "menucore/menufile/MenuFileFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kMenuType = QStringLiteral("application/x-fryer-menu");

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program to its end; environment replaces the process environment when given.
Run run(const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err = QStringLiteral("did not finish: ") + process.errorString();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// A session without any display: nothing may need a window server.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// What a manual page says, without the roff markup that help2man or a hand adds.
QString manualText(const QString& roff)
{
    QString text = roff;
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    text.remove(QRegularExpression(QStringLiteral(R"(\\f(\[[^\]]*\]|\(..|.))")));
    text.remove(QStringLiteral("\\,"));
    text.remove(QStringLiteral("\\/"));
    text.remove(QStringLiteral("\\&"));
    return text;
}

// Every option of a --help text (-h, --help, --output ...) and every command
// listed under "Commands:" (the first word of each line indented by two).
QStringList namesInHelp(const QString& help)
{
    QStringList names;
    static const QRegularExpression option(QStringLiteral(R"((?:^|[\s,\[])(--?[A-Za-z][A-Za-z0-9-]*))"));
    bool inCommands = false;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        if (line.trimmed().endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char(' ')))
            inCommands = line.trimmed() == QLatin1String("Commands:");
        else if (inCommands && line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
            names << line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (line.trimmed().startsWith(QLatin1Char('-')) || line.startsWith(QLatin1String("Usage:"))) {
            for (auto it = option.globalMatch(line); it.hasNext();)
                names << it.next().captured(1);
        }
    }
    names.removeDuplicates();
    return names;
}

} // namespace

class tst_Install : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void programs();
    void programsAnswerWithoutDisplay();
    void desktopEntry();
    void mimeTypeFile();
    void fileTypeOfContent_data();
    void fileTypeOfContent();
    void icons();
    void manualPages_data();
    void manualPages();

private:
    QString installed(const QString& relative) const { return QDir(prefix_.path()).filePath(relative); }

    QTemporaryDir prefix_;
    QTemporaryDir files_;
    QTemporaryDir mimeData_;   // the system's types and the package's, compiled together
    QTemporaryDir dataHome_;   // empty: no user types
    bool mimeCompiled_ = false;
};

void tst_Install::initTestCase()
{
    QVERIFY(prefix_.isValid());
    // The type database of this process is the one mimeTypeFile compiles; it is
    // read at its first use.
    qputenv("XDG_DATA_DIRS", mimeData_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
    const Run install = run(QStringLiteral(MENU_CMAKE_COMMAND),
                            { QStringLiteral("--install"), QStringLiteral(MENU_BUILD_DIR), QStringLiteral("--prefix"), prefix_.path() });
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

void tst_Install::programs()
{
    for (const char* name : { "bin/fryer-menu-editor", "bin/cbrtool" }) {
        const QFileInfo program(installed(QString::fromLatin1(name)));
        QVERIFY2(program.isFile() && program.isExecutable(), name);
    }
}

void tst_Install::programsAnswerWithoutDisplay()
{
    const Run version = run(installed(QStringLiteral("bin/fryer-menu-editor")), { QStringLiteral("--version") }, withoutDisplay());
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QStringLiteral("fryer-menu-editor 10.00.010\n"));
    QCOMPARE(version.err, QString());

    const Run help = run(installed(QStringLiteral("bin/fryer-menu-editor")), { QStringLiteral("--help") }, withoutDisplay());
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Usage: fryer-menu-editor [FILE]\n")), qPrintable(help.out));
    QCOMPARE(help.err, QString());

    const Run tool = run(installed(QStringLiteral("bin/cbrtool")), { QStringLiteral("--help") }, withoutDisplay());
    QCOMPARE(tool.exitCode, 0);
    QVERIFY(tool.out.contains(QStringLiteral("Commands:")));
}

void tst_Install::desktopEntry()
{
    const QString path = installed(QStringLiteral("share/applications/fryer-menu-editor.desktop"));
    QVERIFY(QFileInfo::exists(path));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (package desktop-file-utils)");
    const Run validate = run(validator, { path });
    QVERIFY2(validate.exitCode == 0 && validate.out.isEmpty() && validate.err.isEmpty(), qPrintable(validate.out + validate.err));

    QSettings entry(path, QSettings::IniFormat);
    entry.beginGroup(QStringLiteral("Desktop Entry"));
    // The program by its bare name, found on the PATH, with the double-clicked file.
    QCOMPARE(entry.value(QStringLiteral("Exec")).toString(), QStringLiteral("fryer-menu-editor %f"));
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("bin/fryer-menu-editor"))));
    const QString icon = entry.value(QStringLiteral("Icon")).toString();
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))));
    // QSettings reads "a;b;" as a list.
    QVERIFY(entry.value(QStringLiteral("MimeType")).toString().split(QLatin1Char(';')).contains(kMenuType)
            || entry.value(QStringLiteral("MimeType")).toStringList().contains(kMenuType));
}

void tst_Install::mimeTypeFile()
{
    QFile file(installed(QStringLiteral("share/mime/packages/fryer-menu-editor.xml")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList types;
    QStringList globs;
    int matches = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-info"))
            QCOMPARE(xml.namespaceUri(), QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
        else if (xml.name() == QLatin1String("mime-type"))
            types << xml.attributes().value(QLatin1String("type")).toString();
        else if (xml.name() == QLatin1String("glob"))
            globs << xml.attributes().value(QLatin1String("pattern")).toString();
        else if (xml.name() == QLatin1String("match"))
            ++matches;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(types, QStringList{ kMenuType });
    QCOMPARE(globs, QStringList{ QStringLiteral("*.cbr") });
    QVERIFY(matches > 0);

    // The desktop's own compiler takes it without a word, beside the system's
    // types, as a package installation puts it.
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    QVERIFY2(!compiler.isEmpty(), "update-mime-database is missing (package shared-mime-info)");
    const QString packages = QDir(mimeData_.path()).filePath(QStringLiteral("mime/packages"));
    QVERIFY(QDir().mkpath(packages));
    const QDir system(QStringLiteral("/usr/share/mime/packages"));
    for (const QString& name : system.entryList({ QStringLiteral("*.xml") }, QDir::Files))
        QVERIFY(QFile::copy(system.filePath(name), QDir(packages).filePath(name)));
    QVERIFY(QFile::copy(file.fileName(), QDir(packages).filePath(QStringLiteral("fryer-menu-editor.xml"))));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), mimeData_.path());
    const Run update = run(compiler, { QDir(mimeData_.path()).filePath(QStringLiteral("mime")) }, environment);
    QVERIFY2(update.exitCode == 0 && update.err.isEmpty(), qPrintable(update.err));
    QVERIFY(QFileInfo::exists(QDir(mimeData_.path()).filePath(QStringLiteral("mime/application/x-fryer-menu.xml"))));
    mimeCompiled_ = true;
}

void tst_Install::fileTypeOfContent_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");

    auto menu = MenuFileFixture::makeDefaultMenu();
    const QByteArray written = MenuFileFixture::writtenBytes(*menu);
    QVERIFY(!written.isEmpty());
    QByteArray fewerImages;
    menu->images.removeAt(menu->images.count() - 1);
    fewerImages = MenuFileFixture::writtenBytes(*menu);
    // A RAR archive's signature, as comic book archives (also *.cbr) carry it.
    const QByteArray rar = QByteArray("Rar!\x1a\x07\x00", 7) + QByteArray(64, '\0');

    QTest::newRow("menu file") << "Menu.cbr" << written << kMenuType;
    QTest::newRow("menu file with fewer images") << "Small.cbr" << fewerImages << kMenuType;
    QTest::newRow("menu file under another name") << "menu.dat" << written << kMenuType;
    QTest::newRow("comic book archive") << "Comic.cbr" << rar << "application/vnd.comicbook-rar";
    QTest::newRow("text under another name") << "notes.dat" << QByteArray("plain words\n") << "text/plain";
}

// The type a desktop gives a file, from its name and content, once the package's
// type is installed beside the system's (comic book archives share *.cbr).
void tst_Install::fileTypeOfContent()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);

    QVERIFY2(mimeCompiled_, "the type database was not compiled");
    const QString path = QDir(files_.path()).filePath(fileName);
    QVERIFY(MenuFileFixture::writeBytes(path, content));
    QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);
}

void tst_Install::icons()
{
    // The hicolor theme's usual sizes, each drawn at its own size.
    for (int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/fryer-menu-editor.png").arg(side));
        QImage image;
        QVERIFY2(image.load(path, "PNG"), qPrintable(path));
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(image.hasAlphaChannel());
        // Transparent corners, a drawn middle.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(side / 2, side * 3 / 4)), 255);
    }
}

void tst_Install::manualPages_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("atLeast");
    QTest::newRow("fryer-menu-editor") << "fryer-menu-editor" << QStringList{ "--help", "--version", "-h", "-v" };
    QTest::newRow("cbrtool") << "cbrtool"
        << QStringList{ "info", "verify", "default", "rewrite", "--json", "--output", "--language" };
}

// Each page says everything --help says: every option and every command.
void tst_Install::manualPages()
{
    QFETCH(QString, program);
    QFETCH(QStringList, atLeast);

    QFile page(installed(QStringLiteral("share/man/man1/%1.1").arg(program)));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString roff = QString::fromUtf8(page.readAll());
    QVERIFY(roff.contains(QRegularExpression(QStringLiteral(R"(^\.TH "?)") + program.toUpper() + QStringLiteral(R"("? "?1"? )"),
                                             QRegularExpression::MultilineOption)));
    const QString text = manualText(roff);
    QVERIFY(text.contains(QStringLiteral("10.00.010")));

    const Run help = run(installed(QStringLiteral("bin/") + program), { QStringLiteral("--help") }, withoutDisplay());
    QCOMPARE(help.exitCode, 0);
    const QStringList names = namesInHelp(help.out);
    for (const QString& name : atLeast)
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" not found in --help: ") + names.join(QLatin1Char(' '))));
    for (const QString& name : names)
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9-])") + QRegularExpression::escape(name)
                                                   + QStringLiteral("($|[^A-Za-z0-9-])"))),
                 qPrintable(name + QStringLiteral(" is in --help but not in the manual page")));
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
