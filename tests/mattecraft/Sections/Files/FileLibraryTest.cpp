/*
 * Imports local and remote files into a library of folders chosen by extension, lists them again,
 * and checks the size texts and path helpers used along the way. Local imports are finished when
 * `importFile` returns, while remote ones need the event loop to run before the file appears. A
 * failed import, local or remote, must leave the library as it was.
 */
#include "Platform/Core/Crypto.h"
#include "Platform/Core/Folders.h"
#include "mattecraft/Sections/Files/Path.h"
#include "mattecraft/Sections/Files/QFFileLibrary.h"
#include "support/Fixture.h"
#include "support/Service/ServiceFixture.h"

using namespace QFFileLibraryManager;

namespace {

class FileLibraryTest : public Fixture {
protected:
    // Writes the source outside the library first, so the copy found inside can only come from the
    // import.
    static void importAs(const QString& name, const QByteArray& content)
    {
        ASSERT_TRUE(writeFile(homePath(name), content));
        importFile(QUrl::fromLocalFile(homePath(name)));
    }

    static const QFFileItemModel& fileOf(const QFFileRecord& record) { return *std::get<0>(record); }

    const QString m_root = Folders::documents() + "/Library/Files/";
};

TEST_F(FileLibraryTest, ImportsSortFilesByExtensionAndReplaceNamesakes)
{
    // The name has no dot, so this is a file without an extension and belongs in OTHER, not PDF.
    // The last name in the loop imports it again, and the new content must replace this one.
    importAs("pdf", "old");
    // The names try upper case, several dots, and a percent sign and non-Latin letter that must
    // survive the trip through a URL.
    for (const QString target : {"WORD/Report.DOCX", "EXCEL/a.b.xls", "PPT/100% 图.pptx", "PDF/a.pdf", "TXT/a.txt",
                                 "OTHER/archive.zip", "OTHER/pdf"}) {
        importAs(target.section('/', 1), "new");
        EXPECT_EQ(readFile(m_root + target).valueOr({}), "new") << target.toStdString();
    }
    importFile(QUrl::fromLocalFile(homePath("missing.txt")));
    EXPECT_FALSE(QFile::exists(m_root + "TXT/missing.txt"));
}

TEST_F(FileLibraryTest, ListsFilesBeforeFoldersAtEveryDepth)
{
    // Named to sort before the files, so finding it at index 2 shows that files are listed ahead
    // of folders.
    ASSERT_TRUE(writeFile(folderPath(kWordId) + "/a folder/inner.doc", "inner"));
    importAs("b.doc", "12345");
    importAs("c.doc", "1");
    importAs("notes", QByteArray(1536, 'x'));

    const Listing listing = loadFolders({kWordId, kZipId, kOtherId});
    ASSERT_EQ(listing.files.size(), 4);
    // Two files and one folder: direct children only, so `inner.doc` is not counted.
    EXPECT_EQ(listing.folders[0]->folderItemCount, 3);
    EXPECT_EQ(listing.folders[1]->folderTitle, "ZIP");
    EXPECT_EQ(listing.folders[1]->formatSize, " 0.0 B");
    EXPECT_EQ(listing.folders[2]->formatSize, " 1.5 KB");

    const QFFileItemModel& first = fileOf(listing.files[0]);
    EXPECT_EQ(first.fileSize, 5u);
    EXPECT_EQ(first.fileId, Crypto::md5Hex((m_root + "WORD/b.doc").toUtf8()));
    EXPECT_EQ(first.webPath, "/static/FilesFolder/" + m_root + "WORD/b.doc");
    const auto& folder = std::get<1>(listing.files[2]);
    EXPECT_EQ(folder->folderId, kWordId);
    EXPECT_EQ(fileOf(folder->fileList.at(0)).fileName, "inner.doc");
    // The web path of a file in OTHER holds only its name, while the one in WORD above carries the
    // full path.
    EXPECT_EQ(fileOf(listing.files[3]).webPath, "/static/FilesFolder/notes");
    // An unknown id falls back to OTHER.
    EXPECT_EQ(folderPath("unknown"), m_root + "OTHER");
}

TEST_F(FileLibraryTest, WhatIsMissingLeavesRecordsEmpty)
{
    const QFFileItemModel file("gone", kWordId, m_root);
    EXPECT_FALSE(file.fileName || file.folderId || file.webPath);
    EXPECT_EQ(file.fileSize, 0u);
    EXPECT_EQ(QFFileFolderModel(kWordId, m_root + "gone").folderId, "");
    // A missing folder gives a bare "0", unlike the " 0.0 B" of an empty one.
    EXPECT_EQ(QFFileFolderModel::folderSizeText(m_root + "gone"), "0");
}

TEST_F(FileLibraryTest, NoCreationTimeWhereTheFileSystemKeepsNone)
{
    // Linux's proc file system records no creation time, so the date must stay empty and not
    // borrow another one.
    const QFFileItemModel file("/proc/self/status");
    ASSERT_TRUE(file.fileName);
    EXPECT_FALSE(file.createDate);
    EXPECT_TRUE(file.modifyDate);
}

class RemoteImportTest : public ServiceFixture {
protected:
    const QString m_root = Folders::documents() + "/Library/Files/";
};

TEST_F(RemoteImportTest, TheWholeContentOfARemoteFileIsImportedOrNothing)
{
    // Half a million bytes, so a file cut short would be noticed.
    const QByteArray content = QByteArray("%PDF ").repeated(100'000);
    script("/shared/Annual.*Report", Script::reply(Reply::content(content, "application/pdf")));
    // The escaped space must be decoded in the stored name, and the upper case extension must
    // still lead to PDF.
    importFile(service().url("/shared/Annual%20Report.PDF"));
    ASSERT_TRUE(runUntil([&] { return QFile::exists(m_root + "PDF/Annual Report.PDF"); }));
    EXPECT_EQ(readFile(m_root + "PDF/Annual Report.PDF").valueOr({}), content);

    script("/missing.txt", Script::fail(404));
    script("/cut.txt", Script::drop());
    for (const QString name : {"missing.txt", "cut.txt"}) {
        // A file of the same name is already there, so a failed download that wrote or emptied its
        // target would be noticed.
        ASSERT_TRUE(writeFile(m_root + "TXT/" + name, "kept"));
        importFile(service().url('/' + name));
        EXPECT_TRUE(runUntil([&] { return !requests(name).isEmpty(); }));
        // The request arriving does not mean its failure has been handled; this gives the import
        // time to finish before the file is read.
        settle();
        EXPECT_EQ(readFile(m_root + "TXT/" + name).valueOr({}), "kept") << name.toStdString();
    }
    // The last part of this URL is `..`, which is no file name, so nothing may be created for it.
    importFile(QUrl("https://127.0.0.1/.."));
    EXPECT_THAT(QDir(m_root + "OTHER").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), testing::IsEmpty());
}

TEST(SizeTexts, ChangeUnitAtTheirOwnBoundaries)
{
    // The library text keeps a unit up to and including 1024 of it, while the path text changes at
    // 1024 exactly. The latter writes bytes and KB as whole numbers, so 1536 bytes, 1.5 KB,
    // becomes "2KB", and it has no unit above T.
    const std::tuple<quint64, const char*, const char*> cases[] = {
        {0, " 0.0 B", "0B"},
        {1023, "1023.0 B", "1023B"},
        {1024, "1024.0 B", "1KB"},
        {1536, " 1.5 KB", "2KB"},
        {1048576, "1024.0 KB", "1.0MB"},
        {1048577, " 1.0 MB", "1.0MB"},
        {1 << 30, "1024.0 MB", "1.0G"},
        {1ull << 40, "1024.0 GB", "1.0T"},
        {1ull << 51, " 2.0 TB", "2048.0T"},
    };
    for (const auto& [bytes, ofLibrary, ofPath] : cases) {
        EXPECT_EQ(QFFileItemModel::sizeText(bytes), ofLibrary);
        EXPECT_EQ(Path::formatSize(bytes), ofPath);
    }
}

TEST(PathTest, TellsWhatLiesThere)
{
    const Path folder = Path::applicationSupport();
    const Path file = folder.appending("deep/a.png");
    // A path where nothing exists has the second flag set, and an existing folder does not.
    EXPECT_EQ(file.fileStatus(), (Path::FileStatus{false, true}));
    EXPECT_EQ(file.formattedSize(), "0B");

    ASSERT_TRUE(writeFile(file.string, "0123456789"));
    folder.appending("empty").createDirectory();
    EXPECT_EQ(folder.fileStatus(), (Path::FileStatus{true, false}));
    EXPECT_EQ(folder.size(), 10u);
    EXPECT_EQ(file.size(), 10u);
    // Each of the two measures gives 0 for the other kind of path. Both are unsigned, so a sum of
    // 0 means both are 0.
    EXPECT_EQ(folder.fileSize() + file.directorySize(), 0u);
}

TEST(PathTest, JoinsAndReadsNames)
{
    // Slashes at the joint and at the end are reduced, but a lone root slash must remain.
    EXPECT_EQ(Path{"a/"}.appending("/b/").string, "a/b");
    EXPECT_EQ(Path{"/"}.appending("b").string, "/b");
    EXPECT_EQ(Path{"x/a.tar.png"}.mimeType(), "image/png");
    // Only the suffix of the last component counts: a dot in a folder name, a leading dot and an
    // unknown suffix all give no type.
    for (const char* name : {"a.png/b", ".png", "a.unheardof"})
        EXPECT_EQ(Path{name}.mimeType(), std::nullopt) << name;
    EXPECT_TRUE(Path::bundle()->resourceFile("info.json"));
    EXPECT_FALSE(Path::bundle()->resourceFile("info"));
    EXPECT_FALSE(Path::bundle("another.app"));
}

} // namespace
