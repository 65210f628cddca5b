// The readers of files, each on its own, which allows many more rounds than the assembled app does.

#include "Mutator.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Zip.h"
#include "mattecraft/Painting/Canvas.h"
#include "mattecraft/Painting/Document/DataExporter.h"
#include "mattecraft/Painting/Document/DataImporter.h"
#include "mattecraft/Utils/Account/DBManager.h"
#include "support/Fixture.h"
#include "support/Pictures.h"

#include <QBuffer>
#include <QColorSpace>

using MutatedFiles = Fixture;

// A null image is a proper refusal and ends the round. Whatever is decoded must have the size that
// sizeOf() reports, one of two pixel formats, and no side above 8 when a box of 8 by 8 is asked
// for.
TEST_F(MutatedFiles, APictureIsRefusedOrFitsItsBox)
{
    QImage picture = quadrantPicture({24, 16});
    QByteArrayList files{jpegWithOrientation(picture, 6),
                         QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")};
    for (const char* format : {"gif", "bmp-rle", "tiff"})
        files << pictureFile(picture, format);
    // Set after the files above were made, so only those saved below come from a picture with this
    // colour space.
    picture.setColorSpace(QColorSpace::DisplayP3);
    for (const char* format : {"png", "jpeg", "webp", "bmp", "tiff"}) {
        QBuffer file;
        ASSERT_TRUE(picture.save(&file, format)) << format;
        files << file.data();
    }
    forEachMutator(500, [&](Mutator& mutator) {
        const QByteArray file = mutator.bytes(mutator.oneOf(files));
        const QImage whole = ImageCodec::decode(file);
        if (whole.isNull())
            return;
        EXPECT_EQ(whole.size(), ImageCodec::sizeOf(file));
        EXPECT_THAT(whole.format(), testing::AnyOf(QImage::Format_ARGB32, QImage::Format_RGB32));
        const QImage reduced = ImageCodec::decode(file, {8, 8});
        EXPECT_LE(std::max(reduced.width(), reduced.height()), 8);
    });
}

TEST_F(MutatedFiles, AnArchiveIsUnpackedIntoItsFolderOrNotAtAll)
{
    // The two files differ in depth as well as in content, so the archive holds a nested path too.
    writeFile(homePath("in/template.json"), QByteArray("{}").repeated(100));
    writeFile(homePath("in/layers/0.png"), ImageCodec::encodePng(noisePicture({4, 4})));
    ASSERT_TRUE(Zip::archiveFolder(homePath("in"), homePath("archive.zip")));
    const QByteArray sound = *readFile(homePath("archive.zip"));
    forEachMutator(200, [&](Mutator& mutator) {
        writeFile(homePath("archive.zip"), mutator.bytes(sound));
        const bool isUnpacked = bool(Zip::unpack(homePath("archive.zip"), homePath("out/target")));
        // Hidden entries are listed as well, so a temporary file left behind by a failed unpacking
        // fails the test.
        QDir out(homePath("out"), {}, QDir::Name, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(out.entryList(), isUnpacked ? QStringList{"target"} : QStringList());
        // Clears the folder for the next round, which would otherwise find this round's target.
        out.removeRecursively();
    });
}

TEST_F(MutatedFiles, APaintingIsDrawnOrLeavesTheCanvasAlone)
{
    constexpr QSize kSize(100, 60);
    Canvas painted(kSize);
    // The name given to the texture is the one its file gets in the export, which the list of
    // names below relies on.
    painted.renderDecal({40, 30}, {30, 20}, (*painted.makeTexture(quadrantPicture({8, 8}), "decal"))->id(), 0.4);
    painted.touchesBegan({QPointF(10, 10)});
    advance(100ms);
    painted.touchesMoved({QPointF(14, 12)});
    painted.touchesEnded({QPointF(20, 20)});
    const QString folder = homePath("painting/");
    QDir().mkpath(folder);
    ASSERT_TRUE(DataExporter(painted).exportDocumentBlocking(folder));

    // Listing the content four times gives it four of six rounds on average.
    const QStringList names{"info", "textures/decal", "content", "content", "content", "content"};
    forEachMutator(200, [&](Mutator& mutator) {
        const QString path = folder + mutator.oneOf(names);
        // Kept to be written back at the end, so each round damages a single file of an otherwise
        // sound painting.
        const QByteArray sound = *readFile(path);
        QByteArray file = sound;
        for (int edits = 1 + mutator.below(3); edits > 0; --edits)
            file = path.endsWith("decal") ? mutator.pictureFile(file) : mutator.jsonText(file);
        writeFile(path, file);

        Canvas canvas(kSize);
        const bool isRead = bool(DataImporter::importDocumentBlocking(folder, canvas));
        pump();
        // An import that fails must not leave half of the elements on the canvas. The size must
        // hold in either case.
        EXPECT_TRUE(isRead || canvas.data().elements.empty());
        EXPECT_EQ(canvas.picture().size(), kSize);
        writeFile(path, sound);
    });
}

TEST_F(MutatedFiles, TheDatabaseStillKeepsALogin)
{
    QFUser user;
    user.user_id = 7;
    user.nickname = "Ada";
    // A new DBManager opens the file each time, so nothing is carried over in memory. The first
    // look-up may find nothing in a damaged file, and its result is ignored: what counts is that a
    // login can be stored and found afterwards.
    const auto keepsLogin = [&] {
        DBManager database;
        database.open(homePath({}));
        database.selectLoggedInUser();
        return database.upsertUser(user, "token", "1") && database.selectLoggedInUser();
    };
    // This first call also creates the file that is read below.
    ASSERT_TRUE(keepsLogin());
    const QByteArray sound = *readFile(homePath("glimmer.sqlite3"));
    forEachMutator(60, [&](Mutator& mutator) {
        // Most of a page is unused, so each of them is given its turn.
        constexpr int kPageSize = 4096;
        // The division rounds down to the start of a page: a file of 20480 bytes has five, from 0
        // to 16384.
        const int start = mutator.below(sound.size() / kPageSize) * kPageSize;
        const QByteArray page = mutator.bytes(sound.mid(start, kPageSize));
        // The damaged page may be shorter or longer than the one it replaces, which then shifts
        // all the pages behind it.
        QByteArray file = QByteArray(sound).replace(start, kPageSize, page);
        // A file of a newer format counts as read-only, and is rightly left alone.
        constexpr int kWriteVersion = 18;
        file[kWriteVersion] = sound[kWriteVersion];
        writeFile(homePath("glimmer.sqlite3"), file);
        EXPECT_TRUE(keepsLogin());
    });
}
