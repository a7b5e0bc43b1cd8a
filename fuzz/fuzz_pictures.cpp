// Fuzz target of the picture decoders: a picture added to the image list is
// read row by row into its 70 by 70 form, or refused with a reason; a menu's
// own picture is decoded only when it declares 70 by 70. Either way nothing
// else may come of it.
#include "FuzzPictures.h"

#include "images/PictureImport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_pictures: %s\n", what);
    std::abort();
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        fail("no scratch folder");
    return dir;
}

} // namespace

// The application lives as long as the process: destroyed among the statics
// at exit, it would outlive what it refers to.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (!QCoreApplication::instance())
        new QCoreApplication(*argc, *argv); // kept by the toolkit as its instance
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QSize side(70, 70);

    if (mode & FuzzPictureMode::kOfSize) {
        const SizedPicture picture = Utility_readPictureOfSize(bytes, side);
        if (!picture.image.isNull() && (picture.image.size() != side || picture.declared != side))
            fail("a picture of another size was decoded");
        return 0;
    }

    // Through a real file, as pictures are added; the name says nothing of the kind.
    const QString path = scratch().filePath(QStringLiteral("picture"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the scratch file");
    file.close();
    const QList<PreparedPicture> prepared = Utility_preparePictureFiles({path});
    if (prepared.size() != 1)
        fail("not one result for one file");
    const PreparedPicture& picture = prepared.first();
    if (picture.ok() == picture.image.isNull())
        fail("a result with neither a picture nor a reason");
    if (picture.ok() && picture.image.size() != side)
        fail("a prepared picture that is not 70 by 70");
    if (picture.cancelled)
        fail("cancelled without being asked to");
    return 0;
}
