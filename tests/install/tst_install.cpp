// The installation: cmake --install into a fresh prefix, or the Debian
// packages in the folder MENU_PACKAGE_DIR unpacked into a fresh root (`make
// package` runs it so), then every file a desktop needs, checked with the
// desktop's and the distribution's own tools: desktop-file-validate,
// appstreamcli, the type database as GIO, xdg-mime and mimetype read it, man
// and lexgrog on the manual pages, and for the packages lintian, what they
// hold and need, and the hardening of the programs.
#include "menucore/menufile/MenuFileFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Installs the build once into a temporary prefix and then inspects the result: programs, desktop
// entry, file type, icons and manual pages. initTestCase fills the prefix, and the other tests
// reach into it through installed(). External tools and the installed programs are started by
// run(), which turns a crash or a timeout into exit code -1. One pair depends on order:
// mimeTypeFile compiles a private type database, and fileTypeOfContent asks that database through
// QMimeDatabase.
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
    // A program that cannot start, takes longer than two minutes or crashes ends up here. Its own
    // output is dropped, err gets the reason, and exitCode stays -1, which no test accepts.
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
    // Pages write hyphens as \-, so \-\-help has to become --help before names can be looked up.
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // Font changes come in three forms: \fB, \f(CW and \f[CB]. The bracket and parenthesis forms
    // are tried first, as the single-character one would take just the [ and leave CB] in the
    // text. \fB--output\fR becomes --output.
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
    // The dashes must follow the line's start, a blank, a comma or [, and a letter must follow
    // them, so the hyphens in fryer-menu-editor are not options. A line starting with -o, --output
    // FILE gives -o and --output.
    static const QRegularExpression option(QStringLiteral(R"((?:^|[\s,\[])(--?[A-Za-z][A-Za-z0-9-]*))"));
    bool inCommands = false;
    for (const QString& line : help.split(QLatin1Char('\n'))) {
        // An unindented line ending in a colon starts a section, and one other than Commands: ends
        // the command list. Within the list, lines indented by three or more blanks add no
        // command.
        if (line.trimmed().endsWith(QLatin1Char(':')) && !line.startsWith(QLatin1Char(' ')))
            inCommands = line.trimmed() == QLatin1String("Commands:");
        else if (inCommands && line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   ")))
            names << line.trimmed().section(QLatin1Char(' '), 0, 0);
        // Options are read just from lines that start with a dash or with Usage:, so one mentioned
        // in running text adds nothing.
        if (line.trimmed().startsWith(QLatin1Char('-')) || line.startsWith(QLatin1String("Usage:"))) {
            for (auto it = option.globalMatch(line); it.hasNext();)
                names << it.next().captured(1);
        }
    }
    names.removeDuplicates();
    return names;
}

// The environment of a tool that reads the type database: the compiled one
// of the test and no user types; session says whether it runs in a desktop
// session (GNOME: xdg-mime asks GIO) or as on a bare root, without any desktop
// (xdg-mime asks mimetype).
enum class Session { Desktop, BareRoot };
QProcessEnvironment typeEnvironment(const QString& dataDirs, const QString& dataHome, Session session)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), dataHome);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    if (session == Session::Desktop) {
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
        environment.insert(QStringLiteral("DESKTOP_SESSION"), QStringLiteral("gnome"));
    }
    return environment;
}

// CRC-32 (IEEE, reflected 0xEDB88320), bit by bit, as RAR archives carry it.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

void appendLittle(QByteArray& bytes, quint32 value, int size)
{
    for (int n = 0; n < size; ++n)
        bytes.append(char((value >> (8 * n)) & 0xFF));
}

// A RAR (4.x) block: its header CRC (the low half of the CRC-32 of the rest of
// the header) before type, flags and size.
QByteArray rarBlock(quint8 type, quint16 flags, const QByteArray& rest)
{
    QByteArray header;
    appendLittle(header, type, 1);
    appendLittle(header, flags, 2);
    appendLittle(header, quint32(7 + rest.size()), 2);
    header += rest;
    QByteArray block;
    appendLittle(block, crc32(header) & 0xFFFF, 2);
    return block + header;
}

// A comic book as comic readers take it: a RAR archive holding one page, a
// PNG picture, stored uncompressed.
QByteArray comicBookArchive(const QByteArray& page, const QByteArray& pageName)
{
    QByteArray archive("Rar!\x1a\x07\x00", 7);               // the marker block
    archive += rarBlock(0x73, 0, QByteArray(6, '\0'));          // archive header
    QByteArray file;
    appendLittle(file, quint32(page.size()), 4);                // packed size
    appendLittle(file, quint32(page.size()), 4);                // unpacked size
    appendLittle(file, 0, 1);                                   // made on MS-DOS
    appendLittle(file, crc32(page), 4);
    appendLittle(file, (quint32(2027 - 1980) << 25) | (1u << 21) | (2u << 16), 4); // DOS time: 2 Jan 2027
    appendLittle(file, 20, 1);                                  // needs version 2.0 to extract
    appendLittle(file, 0x30, 1);                                // method: stored
    appendLittle(file, quint32(pageName.size()), 2);
    appendLittle(file, 0x20, 4);                                // attributes: archive
    file += pageName;
    archive += rarBlock(0x74, 0x8000, file) + page;             // file header (data follows)
    archive += rarBlock(0x7B, 0x4000, {});                      // end of archive
    return archive;
}

QByteArray comicPage()
{
    QImage image(8, 12, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Whether bytes are gzip data as the distribution wants it: compressed at
// most (XFL 2), with neither the original name nor a time stamp.
bool isReproducibleGzip(const QByteArray& bytes)
{
    return bytes.size() > 10 && quint8(bytes[0]) == 0x1F && quint8(bytes[1]) == 0x8B && bytes[2] == 8
        && (bytes[3] & 0x08) == 0 && bytes.mid(4, 4) == QByteArray(4, '\0') && bytes[8] == 2;
}

} // namespace

class tst_Install : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void programs();
    void programsAnswerWithoutDisplay();
    void desktopEntry();
    void appStreamMetadata();
    void mimeTypeFile();
    void comicBookArchiveIsReal();
    void fileTypeOfContent_data();
    void fileTypeOfContent();
    void icons();
    void manualPages_data();
    void manualPages();
    void manualPageSections_data();
    void manualPageSections();
    void helpOptionsAligned();
    void editorManualPage();
    void packageDocuments_data();
    void packageDocuments();
    void lintianOnPackage();
    void packageContents_data();
    void packageContents();
    void hardenedPrograms_data();
    void hardenedPrograms();

private:
    QString installed(const QString& relative) const { return QDir(prefix_).filePath(relative); }
    QString readGzip(const QString& path);

    QStringList packageFiles_; // the .deb files under test; none for cmake --install
    QString packageFile(const QString& name) const;
    QTemporaryDir root_;       // the installation's root
    QString prefix_;           // where it put bin/ and share/
    QTemporaryDir files_;
    QTemporaryDir mimeData_;   // the system's types and the package's, compiled together
    QTemporaryDir dataHome_;   // empty: no user types
    bool mimeCompiled_ = false;
};

void tst_Install::initTestCase()
{
    QVERIFY(root_.isValid());
    // The type database of this process is the one mimeTypeFile compiles; it is
    // read at its first use.
    qputenv("XDG_DATA_DIRS", mimeData_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
    const QString packageDir = qEnvironmentVariable("MENU_PACKAGE_DIR");
    if (!packageDir.isEmpty()) {
        for (const QFileInfo& deb : QDir(packageDir).entryInfoList({ QStringLiteral("*.deb") }, QDir::Files, QDir::Name))
            packageFiles_ << deb.absoluteFilePath();
        QVERIFY2(!packageFile(QStringLiteral("cbrtool")).isEmpty() && !packageFile(QStringLiteral("fryer-menu-editor")).isEmpty(),
                 qPrintable(packageDir + QStringLiteral(" lacks a package: ") + packageFiles_.join(QLatin1Char(' '))));
        for (const QString& deb : packageFiles_) {
            const Run unpack = run(QStringLiteral("dpkg-deb"), { QStringLiteral("-x"), deb, root_.path() });
            QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.out + unpack.err));
        }
        prefix_ = QDir(root_.path()).filePath(QStringLiteral("usr"));
        return;
    }
    prefix_ = root_.path();
    const Run install = run(QStringLiteral(MENU_CMAKE_COMMAND),
                            { QStringLiteral("--install"), QStringLiteral(MENU_BUILD_DIR), QStringLiteral("--prefix"), prefix_ });
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

// The .deb of the package name among those under test.
QString tst_Install::packageFile(const QString& name) const
{
    for (const QString& deb : packageFiles_)
        if (QFileInfo(deb).fileName().startsWith(name + QLatin1Char('_')))
            return deb;
    return {};
}

QString tst_Install::readGzip(const QString& path)
{
    const Run unpack = run(QStringLiteral("gzip"), { QStringLiteral("-dc"), path });
    return unpack.exitCode == 0 ? unpack.out : QString();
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

    // A wrong command line is told before any window is tried: the usage on
    // standard error and status 2, as the manual page says.
    for (const char* wrong : { "--bogus", "-x", "--platform-nonsense" }) {
        const Run refused = run(installed(QStringLiteral("bin/fryer-menu-editor")), { QString::fromLatin1(wrong) }, withoutDisplay());
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(refused.out, QString());
        QVERIFY2(refused.err.startsWith(QStringLiteral("fryer-menu-editor: unknown option %1\n").arg(QLatin1String(wrong))),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(QStringLiteral("\nUsage: fryer-menu-editor [FILE]\n")), qPrintable(refused.err));
    }
    const Run twoFiles = run(installed(QStringLiteral("bin/fryer-menu-editor")), { QStringLiteral("a.cbr"), QStringLiteral("b.cbr") },
                             withoutDisplay());
    QCOMPARE(twoFiles.exitCode, 2);
    QVERIFY2(twoFiles.err.contains(QStringLiteral("\nUsage: fryer-menu-editor [FILE]\n")), qPrintable(twoFiles.err));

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
    // Searching the desktop's menu for what the window's title ("RX KV7100
    // Orbalin - ") or the About box ("Tolvane RX Orbalin") says finds the editor.
    // (Read by hand: QSettings takes the first ";" for a comment.)
    QStringList keywords;
    QFile lines(path);
    QVERIFY(lines.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& line : lines.readAll().split('\n'))
        if (line.startsWith("Keywords="))
            keywords = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const char* word : { "RX", "KV7100", "Orbalin", "Tolvane" })
        QVERIFY2(keywords.contains(QString::fromLatin1(word)), qPrintable(keywords.join(QLatin1Char(';'))));
}

// What software centres show: valid to the distribution's validator, naming the
// desktop entry that is installed, the menu file type and the README's pictures.
void tst_Install::appStreamMetadata()
{
    const QString path = installed(QStringLiteral("share/metainfo/org.example.FryerMenuEditor.metainfo.xml"));
    QVERIFY(QFileInfo::exists(path));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    QVERIFY2(!validator.isEmpty(), "appstreamcli is missing (package appstream)");
    const Run validate = run(validator, { QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), path });
    QVERIFY2(validate.exitCode == 0, qPrintable(validate.out + validate.err));
    // Nothing above the pedantic notes.
    QVERIFY2(!validate.out.contains(QRegularExpression(QStringLiteral("^[EWI]: "), QRegularExpression::MultilineOption)),
             qPrintable(validate.out));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString id, launchable, mediaType, icon;
    QStringList screenshots;
    bool hasDescription = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("mediatype"))
            mediaType = xml.readElementText();
        else if (xml.name() == QLatin1String("icon"))
            icon = xml.readElementText();
        else if (xml.name() == QLatin1String("image"))
            screenshots << xml.readElementText();
        else if (xml.name() == QLatin1String("description"))
            hasDescription = true;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(QFileInfo(path).fileName(), id + QStringLiteral(".metainfo.xml"));
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/applications/") + launchable)));
    QCOMPARE(mediaType, kMenuType);
    QVERIFY(QFileInfo::exists(installed(QStringLiteral("share/icons/hicolor/64x64/apps/%1.png").arg(icon))));
    QVERIFY(hasDescription);
    QVERIFY(screenshots.size() >= 3);
    for (const QString& url : screenshots) {
        QVERIFY2(url.startsWith(QStringLiteral("https://")), qPrintable(url));
        const QString name = url.section(QLatin1Char('/'), -1);
        QVERIFY2(QFileInfo::exists(QStringLiteral(MENU_SOURCE_DIR "/docs/screenshots/") + name), qPrintable(name));
    }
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

    // By the name alone a *.cbr file is a comic book: tools that go by the name
    // first take the heavier glob, and between equal ones the order the
    // compiler happened to write them in.
    QFile compiledGlobs(QDir(mimeData_.path()).filePath(QStringLiteral("mime/globs2")));
    QVERIFY(compiledGlobs.open(QIODevice::ReadOnly));
    QMap<QString, int> cbrWeights;
    for (const QByteArray& line : compiledGlobs.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() >= 3 && fields.at(2) == "*.cbr")
            cbrWeights.insert(QString::fromUtf8(fields.at(1)), fields.at(0).toInt());
    }
    QVERIFY2(cbrWeights.contains(kMenuType) && cbrWeights.contains(QStringLiteral("application/vnd.comicbook-rar")),
             qPrintable(QStringList(cbrWeights.keys()).join(QLatin1Char(' '))));
    QVERIFY(cbrWeights.value(kMenuType) < cbrWeights.value(QStringLiteral("application/vnd.comicbook-rar")));
}

// The comic book made below is an archive a comic reader opens: an archiver
// lists its page and gives it back byte for byte.
void tst_Install::comicBookArchiveIsReal()
{
    const QString archiver = QStandardPaths::findExecutable(QStringLiteral("bsdtar"));
    QVERIFY2(!archiver.isEmpty(), "bsdtar is missing (package libarchive-tools)");
    const QString path = QDir(files_.path()).filePath(QStringLiteral("check.cbr"));
    QVERIFY(MenuFileFixture::writeBytes(path, comicBookArchive(comicPage(), "page01.png")));
    const Run list = run(archiver, { QStringLiteral("-tf"), path });
    QVERIFY2(list.exitCode == 0, qPrintable(list.err));
    QCOMPARE(list.out, QStringLiteral("page01.png\n"));
    QProcess extract;
    extract.start(archiver, { QStringLiteral("-xOf"), path, QStringLiteral("page01.png") });
    QVERIFY(extract.waitForFinished(60000));
    QCOMPARE(extract.exitCode(), 0);
    QCOMPARE(extract.readAllStandardOutput(), comicPage());
}

void tst_Install::fileTypeOfContent_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("type");

    auto menu = MenuFileFixture::makeDefaultMenu();
    const QByteArray written = MenuFileFixture::writtenBytes(*menu);
    QVERIFY(!written.isEmpty());
    const QByteArray earlier = MenuFileFixture::earlierRevisionOf(written);
    menu->images.removeAt(menu->images.count() - 1);
    const QByteArray fewerImages = MenuFileFixture::writtenBytes(*menu);
    const QByteArray comic = comicBookArchive(comicPage(), "page01.png");

    QTest::newRow("menu file") << "Menu.cbr" << written << kMenuType;
    QTest::newRow("menu file with fewer images") << "Small.cbr" << fewerImages << kMenuType;
    QTest::newRow("menu file of the earlier revision") << "Older.cbr" << earlier << kMenuType;
    QTest::newRow("menu file under another name") << "menu.dat" << written << kMenuType;
    QTest::newRow("earlier revision under another name") << "older.dat" << earlier << kMenuType;
    QTest::newRow("comic book archive") << "Comic.cbr" << comic << "application/vnd.comicbook-rar";
    QTest::newRow("text under another name") << "notes.dat" << QByteArray("plain words\n") << "text/plain";
}

// The type a desktop gives a file, from its name and content, once the package's
// type is installed beside the system's (comic book archives share *.cbr): in
// Qt, in GIO, in xdg-mime in a desktop session (which asks GIO) and on a bare
// root (which asks mimetype, which goes by the name before all but the
// strongest content rules), and in mimetype itself.
void tst_Install::fileTypeOfContent()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, type);

    QVERIFY2(mimeCompiled_, "the type database was not compiled");
    const QString path = QDir(files_.path()).filePath(fileName);
    QVERIFY(MenuFileFixture::writeBytes(path, content));
    QCOMPARE(QMimeDatabase().mimeTypeForFile(path).name(), type);

    const QString dataDirs = mimeData_.path();
    const QString dataHome = dataHome_.path();
    for (const char* tool : { "gio", "xdg-mime", "mimetype" })
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (packages libglib2.0-bin, xdg-utils, libfile-mimeinfo-perl)").arg(QLatin1String(tool))));

    const Run gio = run(QStringLiteral("gio"), { QStringLiteral("info"), QStringLiteral("--attributes=standard::content-type"), path },
                        typeEnvironment(dataDirs, dataHome, Session::Desktop));
    QCOMPARE(gio.exitCode, 0);
    const QRegularExpressionMatch gioType = QRegularExpression(QStringLiteral(R"(standard::content-type: (\S+))")).match(gio.out);
    QVERIFY2(gioType.hasMatch(), qPrintable(gio.out));
    QCOMPARE(gioType.captured(1), type);

    const QStringList query{ QStringLiteral("query"), QStringLiteral("filetype"), path };
    const Run inSession = run(QStringLiteral("xdg-mime"), query, typeEnvironment(dataDirs, dataHome, Session::Desktop));
    QCOMPARE(inSession.exitCode, 0);
    QCOMPARE(inSession.out.trimmed(), type);
    const Run bare = run(QStringLiteral("xdg-mime"), query, typeEnvironment(dataDirs, dataHome, Session::BareRoot));
    QCOMPARE(bare.exitCode, 0);
    QCOMPARE(bare.out.trimmed(), type);
    const Run mimetype = run(QStringLiteral("mimetype"), { QStringLiteral("--brief"), path },
                             typeEnvironment(dataDirs, dataHome, Session::BareRoot));
    QCOMPARE(mimetype.exitCode, 0);
    QCOMPARE(mimetype.out.trimmed(), type);
}

void tst_Install::icons()
{
    // The hicolor theme's usual sizes, each drawn at its own size.
    for (int side : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        // One arg() fills both %1, giving 16x16, 22x22 and so on.
        const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/fryer-menu-editor.png").arg(side));
        QImage image;
        QVERIFY2(image.load(path, "PNG"), qPrintable(path));
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(image.hasAlphaChannel());
        // Transparent corners, a drawn middle.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // Measured from the side so that it scales: (8, 12) at 16 pixels, (128, 192) at 256.
        QCOMPARE(qAlpha(image.pixel(side / 2, side * 3 / 4)), 255);
    }
}

void tst_Install::manualPages_data()
{
    QTest::addColumn<QString>("program");
    // Names that must be found in --help. Without them a help text in which namesInHelp recognises
    // nothing would pass, since the second loop would have nothing to check.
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

    const QString path = installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program));
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY2(!QFileInfo::exists(installed(QStringLiteral("share/man/man1/%1.1").arg(program))), "an uncompressed page beside it");
    QVERIFY(isReproducibleGzip(MenuFileFixture::fileBytes(path)));
    const QString roff = readGzip(path);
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

// The editor's page is written for people: how to open a file, where the
// startup menu comes from, the files and the exit status.
void tst_Install::editorManualPage()
{
    const QString roff = readGzip(installed(QStringLiteral("share/man/man1/fryer-menu-editor.1.gz")));
    QStringList sections;
    for (const QString& line : roff.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String(".SH ")) || line.startsWith(QLatin1String(".SS ")))
            sections << line.mid(4).remove(QLatin1Char('"'));
    for (const char* section : { "NAME", "SYNOPSIS", "DESCRIPTION", "Opening a menu file", "The startup menu", "OPTIONS",
                                 "EXIT STATUS", "FILES", "SEE ALSO" })
        QVERIFY2(sections.contains(QString::fromLatin1(section)), qPrintable(QString::fromLatin1(section) + QStringLiteral(" missing: ")
                                                                             + sections.join(QLatin1String(", "))));
    const QString text = manualText(roff);
    QVERIFY(text.contains(QStringLiteral("DefaultMenu.cbr")));
    QVERIFY(text.contains(QStringLiteral("/usr/bin/DefaultMenu.cbr")));
    QVERIFY(text.contains(kMenuType));
    QVERIFY(text.contains(QStringLiteral("cbrtool")));
    // Each exit status the program gives has its entry.
    const QString exitStatus = text.section(QStringLiteral(".SH EXIT STATUS"), 1).section(QStringLiteral(".SH "), 0, 0);
    QVERIFY(exitStatus.contains(QRegularExpression(QStringLiteral(R"(^\.B 0$)"), QRegularExpression::MultilineOption)));
    QVERIFY(exitStatus.contains(QRegularExpression(QStringLiteral(R"(^\.B 2$)"), QRegularExpression::MultilineOption)));
    const Run wrong = run(installed(QStringLiteral("bin/fryer-menu-editor")), { QStringLiteral("--no-such-option") }, withoutDisplay());
    QCOMPARE(wrong.exitCode, 2);
}

void tst_Install::manualPageSections_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("sections");
    QTest::newRow("cbrtool") << "cbrtool"
        << QStringList{ "NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "FILES", "FORMAT", "EXAMPLES", "SEE ALSO" };
    QTest::newRow("fryer-menu-editor") << "fryer-menu-editor"
        << QStringList{ "NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "FILES", "EXAMPLES", "SEE ALSO" };
}

// A page as man shows it: its sections in the usual order, nothing man warns
// about, a summary lexgrog (which builds the whatis database) can read, and
// no word broken at a hyphen at 80 columns (JSON keys and options are typed).
void tst_Install::manualPageSections()
{
    QFETCH(QString, program);
    QFETCH(QStringList, sections);
    const QString path = installed(QStringLiteral("share/man/man1/%1.1.gz").arg(program));
    for (const char* tool : { "man", "lexgrog" })
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing (package man-db)").arg(QLatin1String(tool))));
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.remove(QStringLiteral("MAN_KEEP_FORMATTING"));
    environment.remove(QStringLiteral("MANPAGER"));
    environment.remove(QStringLiteral("PAGER"));

    const Run shown = run(QStringLiteral("man"), { QStringLiteral("--warnings"), QStringLiteral("-P"), QStringLiteral("cat"),
                                                   QStringLiteral("-E"), QStringLiteral("UTF-8"), QStringLiteral("-l"), path },
                          environment);
    QCOMPARE(shown.exitCode, 0);
    QVERIFY2(shown.err.isEmpty(), qPrintable(shown.err));
    QStringList headings;
    for (const QString& line : shown.out.split(QLatin1Char('\n'))) {
        const QString plain = QString(line).remove(QRegularExpression(QStringLiteral(".\b")));
        if (!plain.isEmpty() && plain.at(0).isUpper() && plain == plain.toUpper() && !plain.contains(QLatin1Char('(')))
            headings << plain.trimmed();
        QVERIFY2(!plain.contains(QRegularExpression(QStringLiteral("[A-Za-z]-$"))), qPrintable(QStringLiteral("hyphenated: ") + plain));
    }
    QCOMPARE(headings, sections);
    // Hyphenation is off for the whole page, whatever width it is shown at.
    const QString roff = readGzip(path);
    const qsizetype noHyphenation = roff.indexOf(QRegularExpression(QStringLiteral(R"(^\.nh\s*$)"), QRegularExpression::MultilineOption));
    QVERIFY2(noHyphenation >= 0 && noHyphenation < roff.indexOf(QStringLiteral("\n.SH ")), "no .nh before the first section");

    const Run whatis = run(QStringLiteral("lexgrog"), { path }, environment);
    QCOMPARE(whatis.exitCode, 0);
    QVERIFY2(whatis.out.contains(QRegularExpression(QStringLiteral(": \"") + QRegularExpression::escape(program) + QStringLiteral(" - \\S"))),
             qPrintable(whatis.out));
}

// The options of cbrtool's --help, each with its description starting in
// the same column, continuation lines included.
void tst_Install::helpOptionsAligned()
{
    const Run help = run(installed(QStringLiteral("bin/cbrtool")), { QStringLiteral("--help") }, withoutDisplay());
    QCOMPARE(help.exitCode, 0);
    const QString options = help.out.section(QStringLiteral("\nOptions:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QSet<qsizetype> columns;
    int lines = 0;
    for (const QString& line : options.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^  (?:-\\w, |    )--\\S+(?: <\\w+>)? +(\\S)")).match(line);
        const QRegularExpressionMatch more = QRegularExpression(QStringLiteral("^ +(\\S)")).match(line);
        QVERIFY2(match.hasMatch() || more.hasMatch(), qPrintable(line));
        columns << (match.hasMatch() ? match.capturedStart(1) : more.capturedStart(1));
        ++lines;
    }
    QVERIFY(lines >= 10);
    QCOMPARE(columns.size(), 1);
}

void tst_Install::packageDocuments_data()
{
    QTest::addColumn<QString>("package");
    QTest::newRow("cbrtool") << "cbrtool";
    QTest::newRow("fryer-menu-editor") << "fryer-menu-editor";
}

// The copyright and the changelog where the distribution looks for them, the
// changelog's newest entry for the version installed. The copyright names the
// code of others built into the programs.
void tst_Install::packageDocuments()
{
    QFETCH(QString, package);
    const QString doc = installed(QStringLiteral("share/doc/%1/").arg(package));
    QFile copyright(doc + QStringLiteral("copyright"));
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    const QString copyrightText = QString::fromUtf8(copyright.readAll());
    QVERIFY(copyrightText.startsWith(QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    QVERIFY(copyrightText.contains(QStringLiteral("\nFiles: *\n")));
    QVERIFY(copyrightText.contains(QStringLiteral("\nFiles: stb_image_resize.h\n")));
    for (const char* licence : { "public-domain", "Expat" })
        QVERIFY(copyrightText.contains(QStringLiteral("\nLicense: %1\n ").arg(QLatin1String(licence))));
    const QString changelogPath = doc + QStringLiteral("changelog.gz");
    QVERIFY(isReproducibleGzip(MenuFileFixture::fileBytes(changelogPath)));
    const QString changelog = readGzip(changelogPath);
    QVERIFY2(changelog.startsWith(QStringLiteral("fryer-menu-editor (10.0.10) ")), qPrintable(changelog.left(80)));
    QVERIFY(changelog.contains(QRegularExpression(QStringLiteral(R"(^ -- .+ <[^@ ]+@[^@ ]+>  \w{3}, \d\d \w{3} \d{4} \d\d:\d\d:\d\d [+-]\d{4}$)"),
                                                  QRegularExpression::MultilineOption)));
}

// The distribution's own check of the package: no error, no warning and no
// information (an overridden tag shows as O:, which --fail-on would count),
// each override with its reason.
void tst_Install::lintianOnPackage()
{
    if (packageFiles_.isEmpty())
        QSKIP("no package given (MENU_PACKAGE_DIR); make package checks them");
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    QVERIFY2(!lintian.isEmpty(), "lintian is missing (package lintian)");
    for (const QString& deb : packageFiles_) {
        const Run check = run(lintian, { QStringLiteral("-EvI"), QStringLiteral("--pedantic"), QStringLiteral("--show-overrides"),
                                         QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb });
        qInfo().noquote() << check.out;
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
        QVERIFY2(!check.out.contains(QRegularExpression(QStringLiteral("^[EWI]: "), QRegularExpression::MultilineOption)),
                 qPrintable(check.out));
    }

    for (const char* package : { "cbrtool", "fryer-menu-editor" }) {
        QFile overrides(installed(QStringLiteral("share/lintian/overrides/") + QLatin1String(package)));
        if (!overrides.open(QIODevice::ReadOnly))
            continue;
        bool reasoned = false;
        for (const QString& line : QString::fromUtf8(overrides.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('#')))
                reasoned = true;
            else if (!line.trimmed().isEmpty())
                QVERIFY2(reasoned, qPrintable(QStringLiteral("override without a reason: ") + line));
        }
    }
}

void tst_Install::packageContents_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("program");     // the one program it holds
    QTest::addColumn<QString>("notProgram");  // the other one's, which it must not hold
    QTest::addColumn<QStringList>("depends"); // among its Depends
    QTest::addColumn<QStringList>("recommends");
    QTest::newRow("cbrtool") << "cbrtool" << "usr/bin/cbrtool" << "usr/bin/fryer-menu-editor"
                             << QStringList{ "libqt6gui6" } << QStringList{};
    QTest::newRow("fryer-menu-editor") << "fryer-menu-editor" << "usr/bin/fryer-menu-editor" << "usr/bin/cbrtool"
                                       << QStringList{ "cbrtool (= 10.0.10)", "qt6-qpa-plugins", "libqt6widgets6" }
                                       << QStringList{ "fonts-liberation", "shared-mime-info", "desktop-file-utils" };
}

// Two packages: cbrtool alone, for a machine without a desktop, which needs no
// widget and no face, and the editor, which needs cbrtool and the window's
// platform plugin and only recommends what a desktop adds. What they hold
// does not overlap.
void tst_Install::packageContents()
{
    QFETCH(QString, package);
    QFETCH(QString, program);
    QFETCH(QString, notProgram);
    QFETCH(QStringList, depends);
    QFETCH(QStringList, recommends);
    if (packageFiles_.isEmpty())
        QSKIP("no package given (MENU_PACKAGE_DIR); make package checks them");
    const QString deb = packageFile(package);
    QVERIFY(!deb.isEmpty());
    const Run contents = run(QStringLiteral("dpkg-deb"), { QStringLiteral("--contents"), deb });
    QCOMPARE(contents.exitCode, 0);
    QStringList files;
    for (const QString& line : contents.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.endsWith(QLatin1Char('/')))
            files << line.section(QLatin1Char(' '), -1).mid(2); // "./usr/..." as "usr/..."
    QVERIFY2(files.contains(program), qPrintable(files.join(QLatin1Char(' '))));
    QVERIFY(!files.contains(notProgram));
    for (const QString& other : packageFiles_) {
        if (other == deb)
            continue;
        const Run theirs = run(QStringLiteral("dpkg-deb"), { QStringLiteral("--contents"), other });
        for (const QString& file : files)
            QVERIFY2(!theirs.out.contains(QStringLiteral(" ./") + file + QLatin1Char('\n')), qPrintable(file + QStringLiteral(" in both")));
    }

    const auto field = [&deb](const char* name) {
        const Run value = run(QStringLiteral("dpkg-deb"), { QStringLiteral("--field"), deb, QString::fromLatin1(name) });
        QStringList entries;
        for (const QString& entry : value.out.split(QLatin1Char(','), Qt::SkipEmptyParts))
            entries << entry.trimmed();
        return entries;
    };
    const QStringList hard = field("Depends");
    const QStringList soft = field("Recommends");
    for (const QString& name : depends)
        QVERIFY2(hard.contains(name) || std::any_of(hard.begin(), hard.end(), [&](const QString& e) { return e.startsWith(name + QLatin1String(" (")); }),
                 qPrintable(name + QStringLiteral(" not in Depends: ") + hard.join(QLatin1String(", "))));
    for (const QString& name : recommends)
        QVERIFY2(soft.contains(name), qPrintable(name + QStringLiteral(" not in Recommends: ") + soft.join(QLatin1String(", "))));
    // Nothing a desktop adds is a hard need; cbrtool needs no widget, and
    // recommends nothing that would bring a desktop's faces or widgets in.
    for (const QString& entry : hard)
        QVERIFY2(!entry.startsWith(QLatin1String("fonts-")) && !entry.startsWith(QLatin1String("shared-mime-info"))
                     && !entry.startsWith(QLatin1String("desktop-file-utils")),
                 qPrintable(entry));
    if (package == QLatin1String("cbrtool")) {
        for (const QString& entry : hard + soft)
            QVERIFY2(!entry.startsWith(QLatin1String("libqt6widgets")) && !entry.startsWith(QLatin1String("fonts-"))
                         && !entry.startsWith(QLatin1String("qt6-qpa-plugins")),
                     qPrintable(entry));
    }
}

void tst_Install::hardenedPrograms_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("fryer-menu-editor") << "fryer-menu-editor";
    QTest::newRow("cbrtool") << "cbrtool";
}

// What the distribution's hardening flags make of a program, read off the
// packaged binary: a position-independent executable, relocations read-only
// after start and bound at once, the stack protector and fortified functions
// in use, and no symbols, debug information or compiler notes left.
void tst_Install::hardenedPrograms()
{
    QFETCH(QString, program);
    if (packageFiles_.isEmpty())
        QSKIP("no package given (MENU_PACKAGE_DIR); make package checks them");
    const QString path = installed(QStringLiteral("bin/") + program);
    const Run elf = run(QStringLiteral("readelf"), { QStringLiteral("-W"), QStringLiteral("--file-header"), QStringLiteral("--program-headers"),
                                                     QStringLiteral("--dynamic"), QStringLiteral("--dyn-syms"), QStringLiteral("--section-headers"), path });
    QVERIFY2(elf.exitCode == 0, qPrintable(elf.err));
    QVERIFY(elf.out.contains(QRegularExpression(QStringLiteral(R"(Type:\s+DYN )"))));
    QVERIFY(elf.out.contains(QRegularExpression(QStringLiteral(R"(\(FLAGS_1\).*\bPIE\b)"))));
    QVERIFY(elf.out.contains(QRegularExpression(QStringLiteral(R"(\(FLAGS_1\).*\bNOW\b)")))
            || elf.out.contains(QRegularExpression(QStringLiteral(R"(\(FLAGS\).*\bBIND_NOW\b)"))));
    QVERIFY(elf.out.contains(QRegularExpression(QStringLiteral(R"(^\s+GNU_RELRO\s)"), QRegularExpression::MultilineOption)));
    QVERIFY(elf.out.contains(QRegularExpression(QStringLiteral(R"(\bUND __stack_chk_fail\b)"))));
    QVERIFY(elf.out.contains(QRegularExpression(QStringLiteral(R"(\bUND __\w+_chk\b)"))));
    for (const char* section : { ".symtab", ".comment", ".debug_info", ".debug_line" })
        QVERIFY2(!elf.out.contains(QRegularExpression(QStringLiteral(R"(\]\s)") + QRegularExpression::escape(QLatin1String(section))
                                                      + QStringLiteral(R"(\s)"))),
                 section);
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
