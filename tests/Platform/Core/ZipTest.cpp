/*
 * Packs a folder and unpacks it again, then offers archives that must be refused. Those are built
 * directly with the zip library, since they need names, modes and sizes that archiveFolder() is
 * not asked for. A refusal has to cover the whole archive, so the tests also look for files left
 * behind by its good entries.
 */
#include "Platform/Core/Zip.h"
#include "Platform/Core/Folders.h"
#include "support/Fixture.h"

#include <sys/stat.h>
#include <zip.h>

namespace {

class ZipTest : public Fixture {
protected:
    /// An uncompressed archive of a harmless entry and the given one.
    void writeArchive(const QString& name, uLong mode)
    {
        zipFile file = zipOpen(qPrintable(archive), APPEND_STATUS_CREATE);
        // The harmless entry comes first: unpacking entry by entry would already have written it
        // when the bad one is met.
        for (const auto& [entry, entryMode] : {std::pair<QString, uLong>("fine.txt", S_IFREG), {name, mode}}) {
            // The upper 16 bits hold the Unix mode, which is what makes an entry a symbolic link.
            const zip_fileinfo info{.external_fa = entryMode << 16};
            // Method 0 stores the bytes as they are, which lets a test find and alter "content" in
            // the finished file.
            zipOpenNewFileInZip(file, qPrintable(entry), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
            zipWriteInFileInZip(file, "content", 7);
            zipCloseFileInZip(file);
        }
        zipClose(file, nullptr);
    }

    const QString archive = homePath("archive.zip");
    const QString target = homePath("out/target");
};

} // namespace

TEST_F(ZipTest, AFolderSurvivesTheRoundTrip)
{
    const QByteArray large = QByteArray("0123456789").repeated(20'000);
    ASSERT_TRUE(writeFile(homePath("in/net/日志.txt"), large));
    ASSERT_TRUE(writeFile(homePath("in/empty.txt"), {}));
    ASSERT_TRUE(QDir().mkpath(homePath("in/nothing")));
    ASSERT_TRUE(QFile::link("/etc/hostname", homePath("in/link")));
    // Must be replaced by the empty file from the archive, not kept or merged.
    ASSERT_TRUE(writeFile(target + "/empty.txt", "an older copy"));

    ASSERT_TRUE(Zip::archiveFolder(homePath("in"), archive));
    ASSERT_TRUE(Zip::unpack(archive, target));

    // The list has no "link": symbolic links are left out of the archive, while the empty folder
    // is kept.
    EXPECT_EQ(QDir(target).entryList(), QStringList({".", "..", "empty.txt", "net", "nothing"}));
    EXPECT_EQ(readFile(target + "/net/日志.txt").valueOr({}), large);
    EXPECT_EQ(QFileInfo(target + "/empty.txt").size(), 0);
}

TEST_F(ZipTest, AnUnsafeEntryRefusesTheWholeArchive)
{
    const std::pair<QString, uLong> entries[] = {{"../escaped", S_IFREG},
                                                 {"a/../../escaped", S_IFREG},
                                                 {"..\\escaped", S_IFREG},
                                                 {homePath("out/escaped"), S_IFREG},
                                                 {"link", S_IFLNK}};
    for (const auto& [name, mode] : entries) {
        writeArchive(name, mode);
        EXPECT_FALSE(Zip::unpack(archive, target)) << name.toStdString();
        // Looks in the parent of the target, where "../escaped" would land and where a leftover
        // target would show too.
        EXPECT_TRUE(QDir(homePath("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

TEST_F(ZipTest, AnArchiveThatWouldFillTheDiskIsRefused)
{
    zipFile file = zipOpen(qPrintable(archive), APPEND_STATUS_CREATE);
    // In raw mode the size is taken on trust when the entry is closed: it declares 1 GiB though no
    // data were written, so the archive itself stays tiny.
    zipOpenNewFileInZip2(file, "zeros", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, /*raw=*/1);
    zipCloseFileInZipRaw(file, 1 << 30, 0);
    zipClose(file, nullptr);

    const Result<> unpacked = Zip::unpack(archive, target);
    ASSERT_FALSE(unpacked);
    EXPECT_EQ(unpacked.error().message, "The archive is too large");
}

TEST_F(ZipTest, ADamagedArchiveIsRefused)
{
    writeArchive("other.txt", S_IFREG);
    const QByteArray sound = *readFile(archive);
    // The first copy loses the closing directory record, which takes the last 22 bytes. The second
    // keeps its length and structure, and only the checksums no longer match.
    for (const QByteArray& damaged : {sound.chopped(30), QByteArray(sound).replace("content", "CONTENT")}) {
        ASSERT_TRUE(writeFile(archive, damaged));
        EXPECT_FALSE(Zip::unpack(archive, target));
        EXPECT_FALSE(QFile::exists(target));
    }
}
