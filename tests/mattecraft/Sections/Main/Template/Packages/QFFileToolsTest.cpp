/*
 * Follows a template package on disk: where its archive is stored, how its unpacked folder is
 * read, and what the clean-up removes. The tests write real files below the fixture's home folder
 * and then ask QFFileTools about them. A folder yields a model either from its picture alone or
 * from its JSON description, and a description that reaches outside the folder yields none.
 * Console output is captured around single calls, so that each message can be tied to its cause.
 */
#include "mattecraft/Sections/Main/Template/Packages/QFFileTools.h"

#include "Platform/Core/Folders.h"
#include "support/Fixture.h"

using testing::HasSubstr;

using QFFileToolsTest = Fixture;

TEST_F(QFFileToolsTest, AnArchiveIsNamedByTheLastPartOfItsAddressPath)
{
    // The query goes first, or "key=x/y" would end in "y". Escapes are decoded before the last
    // part is taken, so "..%2F..%2Fpack.zip" comes down to "pack.zip" and "%2E%2E" counts as "..",
    // which names no file.
    const std::pair<QString, QString> cases[] = {
        {"https://a.example/dir/pack.zip?key=x/y", "pack.zip"},
        {"https://a.example/..%2F..%2Fpack.zip", "pack.zip"},
        {"https://a.example/dir/..", ""},
        {"https://a.example/%2E%2E", ""},
        {"https://a.example/dir/", ""},
        {"", ""},
    };
    for (const auto& [address, name] : cases) {
        const auto paths = localPaths({.template_url = address});
        // An empty name stands for an address that gives no paths at all.
        EXPECT_EQ(paths ? paths->archive : "", name.isEmpty() ? "" : Folders::documents() + "/templates/cubic/" + name)
            << address.toStdString();
    }
}

TEST_F(QFFileToolsTest, APackageIsAPictureOrADescriptionThatStaysInsideIt)
{
    const QString folder = homePath("package");
    EXPECT_FALSE(QFFileTools::loadCubicPhotoModel(folder));

    ASSERT_TRUE(writeFile(folder + "/bg.jpg", "picture"));
    auto model = QFFileTools::loadCubicPhotoModel(folder);
    EXPECT_FALSE(model.value().hasTemplate);
    EXPECT_EQ(model->backimagePath, folder + "/bg.jpg");

    // The picture is still there, but a description beside it turns the same folder into a
    // template. Its relative paths come back with the folder in front, and a layer without a path
    // keeps none.
    ASSERT_TRUE(writeFile(folder + "/a.json", R"({"layers": [{"path": "fg/1.png"}, {"type": "cutout"}]})"));
    model = QFFileTools::loadCubicPhotoModel(folder);
    EXPECT_TRUE(model.value().hasTemplate);
    EXPECT_EQ(model->layers->at(0).path, folder + "/fg/1.png");
    EXPECT_FALSE(model->layers->at(1).path);

    // The last path resolves to the sibling folder "package2", whose full path begins with the
    // same text as "package". Comparing the beginnings of the paths without a closing slash would
    // let it through.
    for (const char* unreadable : {"[]", "{", R"({"layers": [{"path": "../private.png"}]})",
                                   R"({"layers": [{"path": "fg/../../package2/a.png"}]})"}) {
        ASSERT_TRUE(writeFile(folder + "/a.json", unreadable));
        EXPECT_FALSE(QFFileTools::loadCubicPhotoModel(folder)) << unreadable;
    }
}

TEST_F(QFFileToolsTest, TheCleanUpKeepsArchivesAndJudgesEntriesByTheirOwnNames)
{
    // Moves the caches below a folder whose own name holds "temp", before any cache path is asked
    // for. A clean-up that matched whole paths would then delete the kept files too.
    qputenv("XDG_CACHE_HOME", homePath("temp-home").toUtf8());
    const QString packages = QFFileTools::packagesFolder();
    // "Temp.db" stays because the match minds the case. Among the packages the archive stays,
    // while the unpacked folder beside it goes.
    const QStringList kept = {Folders::caches() + "/Temp.db", Folders::caches() + "/images/a",
                              homePath("temp-home/temp"), packages + "/pack.zip"};
    const QStringList stale = {Folders::caches() + "/temporary.db", Folders::caches() + "/temp/a.png",
                               packages + "/0123/bg.jpg"};
    for (const QString& path : kept + stale)
        ASSERT_TRUE(writeFile(path, "x"));

    QFFileTools::clearCachedFiles();

    for (const QString& path : kept + stale)
        EXPECT_EQ(QFile::exists(path), kept.contains(path)) << path.toStdString();
}

TEST_F(QFFileToolsTest, TheConsoleHearsOfADescriptionThatIsNoJsonAndOfAFolderThatCannotBeCleaned)
{
    const QString folder = homePath("package");
    ASSERT_TRUE(writeFile(folder + "/a.json", "{"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QFFileTools::loadCubicPhotoModel(folder));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("json error: "));

    // "[]" is sound JSON but no description, so the model is refused without a word on the
    // console.
    ASSERT_TRUE(writeFile(folder + "/a.json", "[]"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QFFileTools::loadCubicPhotoModel(folder));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Before the home screen has made it, there is no folder of packages.
    ASSERT_FALSE(QFileInfo::exists(QFFileTools::packagesFolder()));
    testing::internal::CaptureStdout();
    QFFileTools::clearCachedFiles();
    EXPECT_THAT(testing::internal::GetCapturedStdout(),
                HasSubstr("Could not list " + QFFileTools::packagesFolder().toStdString()));
}
