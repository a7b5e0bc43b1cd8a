// Every command's --json output, and export's menu.json, validated against
// the JSON schemas of the repository, for good, damaged, missing and oddly
// named files.
#include "CbrToolFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

using namespace CbrToolFixture;

namespace {

// The validator's verdict: empty when valid, else why not.
QString invalidity(const QByteArray& json, const QString& schema)
{
    // Runs the validator over json on its standard input, with the schema's path as its argument.
    // SCHEMAS_PATH has to be a string literal macro, since it is joined to the "/" at compile
    // time.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(VALIDATOR_PATH), QStringLiteral(SCHEMAS_PATH "/") + schema});
    python.write(json);
    // Ends the validator's input; a reader that waits for the end of the JSON would otherwise sit
    // there until the 60 seconds are up.
    python.closeWriteChannel();
    // A validator that did not start, hung or crashed gives a text here, so it cannot pass for the
    // empty verdict that means valid.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("the validator did not run");
    return python.exitCode() == 0 ? QString() : QString::fromUtf8(python.readAllStandardError() + python.readAllStandardOutput());
}

} // namespace

// The rows share one folder of files, made once by initTestCase and named in validates_data; a row
// that changed one of them would change the input of the rows after it.
class tst_CbrToolJson : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void validates_data();
    void validates();
    void cleanupTestCase();

private:
    // A failure ends the whole program, as QVERIFY returns without a value and so cannot stand in
    // a function that returns a path.
    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        if (!writeBytes(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QTemporaryDir dir_;
};

void tst_CbrToolJson::initTestCase()
{
    QVERIFY(dir_.isValid());
    put(QStringLiteral("saved.cbr"), savedDefaultFile());
    QByteArray damaged = savedDefaultFile();
    // Flips all eight bits of one byte in product slot 4 and does not seal the record again, so
    // its CRC no longer fits.
    damaged[productOffset(4) + 9] = char(damaged[productOffset(4) + 9] ^ 0xFF);
    put(QStringLiteral("damaged.cbr"), damaged);
    // Names with a control character and with bytes that are not UTF-8 text.
    auto odd = defaultMenu();
    // Eleven bytes leave out the literal's NUL, so the default name's bytes from the twelfth on
    // stay. The next two copies count the NUL: "caf\xE9" is four bytes and the NUL, five in all.
    std::memcpy(odd->library->products[0].name[0], "A\x1B[31mRED\x07\r", 11);
    std::memcpy(odd->library->products[1].name[3], "caf\xE9", 5);
    std::memcpy(odd->groups->groupName[0][2], "L\xFFNCH", 6);
    odd->library->products[0].imageIndex = 0;
    put(QStringLiteral("odd.cbr"), writtenBytes(*odd));
    // A file name that is not UTF-8 text.
    const QByteArray name = QFile::encodeName(dir_.path()) + "/caf\xE9.cbr";
    // A QString cannot carry the byte E9 of this name, so the file is made with open and its
    // bytes, not through put.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(fd >= 0);
    const QByteArray bytes = savedDefaultFile();
    QCOMPARE(::write(fd, bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
    // The two menu.json rows start no cbrtool; they read what these exports leave in export and
    // export-odd, so both must succeed first.
    QCOMPARE(cbrtool({QStringLiteral("export"), dir_.filePath(QStringLiteral("saved.cbr")), QStringLiteral("-o"),
                      dir_.filePath(QStringLiteral("export"))}).exitCode, 0);
    QCOMPARE(cbrtool({QStringLiteral("export"), QStringLiteral("--raw"), dir_.filePath(QStringLiteral("odd.cbr")),
                      QStringLiteral("-o"), dir_.filePath(QStringLiteral("export-odd"))}).exitCode, 0);
}

void tst_CbrToolJson::validates_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("jsonFile"); // set: validate this file rather than standard output

    // No file gone.cbr is ever made: it stands for the missing one. NONUTF8 is a mark that
    // validates() turns into the name with the byte E9.
    const QStringList files{"saved.cbr", "damaged.cbr", "odd.cbr", "gone.cbr", "NONUTF8"};
    for (const QString& file : files) {
        QTest::newRow(qPrintable("info " + file)) << QStringList{"info", "--json", file} << "info.schema.json" << "";
        QTest::newRow(qPrintable("lint " + file)) << QStringList{"lint", "--json", file} << "lint.schema.json" << "";
    }
    QTest::newRow("check, every kind at once") << QStringList{"check", "--json", "saved.cbr", "damaged.cbr", "odd.cbr",
                                                             "gone.cbr", "NONUTF8"}
                                              << "check.schema.json" << "";
    QTest::newRow("lint, every kind at once") << QStringList{"lint", "--json", "saved.cbr", "damaged.cbr", "odd.cbr",
                                                            "gone.cbr"}
                                             << "lint.schema.json" << "";
    // Both names hold the bytes of savedDefaultFile(), so there is no difference to list, only two
    // file names, one of them not text.
    QTest::newRow("diff, same") << QStringList{"diff", "--json", "saved.cbr", "NONUTF8"} << "diff.schema.json" << "";
    QTest::newRow("diff, different") << QStringList{"diff", "--json", "saved.cbr", "odd.cbr"} << "diff.schema.json"
                                     << "";
    QTest::newRow("set, dry run, every kind at once")
        << QStringList{"set", "--json", "--dry-run", "-e", "product 3 cookTemp=340", "saved.cbr", "damaged.cbr",
                       "odd.cbr", "gone.cbr", "NONUTF8"}
        << "set.schema.json" << "";
    // Runs without --dry-run on the shared saved.cbr, so it counts on the refusal to leave that
    // file as it is.
    QTest::newRow("set, refused") << QStringList{"set", "--json", "-e", "product 3 cookTemp=999", "saved.cbr"}
                                  << "set.schema.json" << "";
    QTest::newRow("menu.json") << QStringList() << "menu.schema.json" << "export/menu.json";
    QTest::newRow("menu.json, raw, odd names") << QStringList() << "menu.schema.json" << "export-odd/menu.json";
}

// The exit code is not compared: many rows name damaged or missing files, and the JSON has to be
// there and valid then too.
void tst_CbrToolJson::validates()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, schema);
    QFETCH(QString, jsonFile);
    QByteArray json;
    if (!jsonFile.isEmpty()) {
        json = fileBytes(dir_.filePath(jsonFile));
    } else {
        // Run with the file names as bytes: one of them is not UTF-8 text.
        QProcess process;
        QStringList words;
        for (const QString& word : arguments)
            words.append(word.endsWith(QLatin1String(".cbr")) ? dir_.filePath(word) : word);
        process.setProgram(QStringLiteral(CBRTOOL_PATH));
        process.setArguments(words);
        if (words.contains(QStringLiteral("NONUTF8"))) {
            // QProcess passes text; a name of other bytes goes through a shell.
            QStringList quoted;
            // Single quotes keep an expression such as "product 3 cookTemp=340" one argument.
            // printf reads \351 as octal, 3*64 + 5*8 + 1 = 233, which is the byte E9.
            for (const QString& word : words)
                quoted.append(word == QLatin1String("NONUTF8") ? QStringLiteral("\"$(printf 'caf\\351.cbr')\"")
                                                              : QLatin1Char('\'') + word + QLatin1Char('\''));
            process.setProgram(QStringLiteral("/bin/sh"));
            process.setArguments({QStringLiteral("-c"), QStringLiteral(CBRTOOL_PATH " ") + quoted.join(' ')});
            // The name printf makes has no folder, so it is found only from inside dir_.
            process.setWorkingDirectory(dir_.path());
        }
        process.start();
        QVERIFY(process.waitForFinished(60000));
        json = process.readAllStandardOutput();
        QVERIFY2(!json.isEmpty(), process.readAllStandardError().constData());
    }
    const QString why = invalidity(json, schema);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void tst_CbrToolJson::cleanupTestCase()
{
    ::unlink((QFile::encodeName(dir_.path()) + "/caf\xE9.cbr").constData());
}

QTEST_GUILESS_MAIN(tst_CbrToolJson)
#include "tst_cbrtooljson.moc"
