/*
 * Writes paintings into fresh directories, reads them back into another canvas and compares
 * pixels, progress, JSON text and error kinds. A document consists of an `info` file, a `content`
 * file and a `textures` folder; several cases edit these on disk between export and import. Export
 * demands an existing, empty directory, so `save` makes a new one each time. A failed import must
 * leave the receiving canvas untouched.
 */
#include "PaintingFixture.h"
#include "Platform/Core/Folders.h"
#include "mattecraft/Painting/Document/DataExporter.h"
#include "mattecraft/Painting/Document/DataImporter.h"

namespace {

using Kind = InkError::Kind;
using testing::DoubleEq;
using testing::ElementsAre;

class DocumentTest : public PaintingFixture {
protected:
    /// Leaves `directory` naming a new, empty one.
    void makeDirectory()
    {
        // The trailing slash matters, since file names are appended to `directory` without a
        // separator.
        directory = homePath(QString("painting%1/").arg(++m_count));
        QDir().mkpath(directory);
    }

    InkResult<> save()
    {
        makeDirectory();
        return DataExporter(canvas).exportDocumentBlocking(directory);
    }

    void replaceIn(const QString& name, const QByteArray& before, const QByteArray& after)
    {
        QByteArray text = *readFile(directory + name);
        // Without this check, a pattern that no longer occurs would leave the document intact, and
        // the caller would be testing undamaged data.
        ASSERT_TRUE(text.contains(before)) << text.toStdString();
        writeFile(directory + name, text.replace(before, after));
    }

    static std::optional<Kind> failure(const InkResult<>& result)
    {
        // Empty means success, so comparing with a kind fails both for the wrong error and for no
        // error.
        return result ? std::nullopt : std::optional(result.error().kind);
    }

    QString directory;

private:
    int m_count = 0;
};

TEST_F(DocumentTest, APaintingComesBackWithTheSamePixels)
{
    stroke({{20, 20}, {70.33, 41.7}, {90, 80}, {150, 33}});
    canvas.renderDecal({90, 50}, {60, 40}, (*canvas.makeTexture(quadrantPicture({30, 30})))->id(), 0.4);
    place(solidPicture(kSize, QColor(10, 200, 90, 77)));
    // No decal uses this texture, so it must not travel: three textures exist here, but the
    // imported canvas ends up with two.
    canvas.makeTexture(noisePicture({4, 4}), "unused");
    eraser->setPointSize(13.37);
    eraser->use();
    stroke({{10, 90}, {55, 61}, {99.9, 47}, {190, 12}});

    std::vector<double> progress;
    const auto note = [&](double fraction) { progress.push_back(fraction); };
    std::optional<InkResult<>> result;
    makeDirectory();
    DataExporter(canvas).exportDocument(directory, "mine", note, [&](const InkResult<>& r) { result = r; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }) && *result);
    // After 0.1 the rest is shared among the two textures: 0.1, then 0.1 + 0.9 / 2 = 0.55, then 1.
    // The exchange empties the list so that the import starts afresh.
    EXPECT_THAT(std::exchange(progress, {}), ElementsAre(0.01, 0.02, 0.1, 0.1, DoubleEq(0.55), 1));

    const auto info = Json::fromText<DocumentInfo>(*readFile(directory + "info"));
    ASSERT_TRUE(info && info->library);
    EXPECT_EQ(info->identifier, "mine");
    EXPECT_EQ(info->library->identifier, "com.orvantalabs.mattecraft");
    EXPECT_EQ(std::tuple(info->lines, info->decals, info->textures), std::tuple(2, 2, 0));

    Canvas other(kSize);
    // Content names its brushes, so the receiving canvas needs its own Eraser before the import
    // can replay the erasing stroke.
    other.registerBrush<Eraser>("Eraser");
    QImage atCompletion;
    // The picture is taken inside the callback, which requires the painting to be complete by the
    // time completion is reported.
    DataImporter::importDocument(directory, other, note, [&](const InkResult<>&) { atCompletion = other.picture(); });
    settle();
    EXPECT_THAT(atCompletion, LooksLike(canvas.picture()));
    // The same sharing from a base of 0.15: 0.15 + 0.85 / 2 = 0.575 after the first of two
    // textures.
    EXPECT_THAT(progress, ElementsAre(0.02, 0.1, 0.15, 0.15, DoubleEq(0.575), 1));
    EXPECT_EQ(other.textures().size(), 2U);
}

TEST_F(DocumentTest, ContentIsWrittenInTenthsAndReadWithSomeLenience)
{
    const CanvasContent written{.lineStrips = {std::make_shared<LineStrip>(InkLines{{{12.34, -5.67}, {1, 2}, 3, 0.05}},
                                                                           InkColor::white, std::nullopt)}};
    // Numbers are multiplied by ten and cut towards zero: 12.34 gives 123, −5.67 gives −56, and a
    // step of 0.05 becomes 0.
    EXPECT_EQ(written.toJson(), R"({"decals":[],"lineStrips":[{"brush":null,"color":"ffffffff","index":0,)"
                                R"("lines":[{"begin":[123,-56],"end":[10,20],"size":30,"step":0}]}]})");

    const auto read = CanvasContent::fromJson(R"({
        "lineStrips": [{"index": 1, "brush": null, "color": "ff000000",
                        "lines": [{"begin": [], "end": [100], "size": 5, "step": 10, "color": 7}]}],
        "decals": [{"index": 2, "center": [10, 20, 30], "size": [5, 5], "texture": "a", "angle": "steep"}]})");
    ASSERT_TRUE(read);
    const InkLine& line = read->lineStrips.front()->lines().front();
    // A point takes the first and the last number of its array: none gives (0, 0), `[100]` gives
    // (10, 10), and `[10, 20, 30]` below gives (1, 3).
    EXPECT_EQ(QLineF(line.begin, line.end), QLineF(0, 0, 10, 10));
    // Optional values of the wrong type, such as the colour 7 or the angle "steep", are read as
    // absent and do not fail the document.
    EXPECT_FALSE(line.color);
    EXPECT_EQ(read->decals.front()->center, QPointF(1, 3));
    EXPECT_FALSE(read->decals.front()->angle);
}

TEST_F(DocumentTest, ADamagedDocumentLeavesTheCanvasAsItWas)
{
    placeMask();
    // The second point ends up in the content as `"end":[200,` (20 in tenths), the text that one
    // of the damages below looks for.
    canvas.renderTap({10, 10}, QPointF(20, 10));
    canvas.redraw();
    // Text that cannot be parsed or has a wrong type is a coding error; content that parses but
    // cannot be used, such as a huge coordinate or a missing texture, is a damaged file.
    const std::pair<Action, Kind> cases[] = {
        {[&] { QFile::remove(directory + "info"); }, Kind::fileSystem},
        {[&] { replaceIn("info", "\"textures\"", "\"other\""); }, Kind::coding},
        {[&] { replaceIn("info", "\"library\"", "\"other\""); }, Kind::fileDamaged},
        {[&] { replaceIn("content", "}]}", ""); }, Kind::coding},
        {[&] { replaceIn("content", "\"inkwell.default\"", "5"); }, Kind::coding},
        {[&] { replaceIn("content", "\"end\":[200,", "\"end\":[90000000000,"); }, Kind::fileDamaged},
        {[&] { writeFile(directory + "textures/zz", "no picture"); }, Kind::fileDamaged},
        {[&] { QDir(directory + "textures").removeRecursively(); }, Kind::fileDamaged},
    };
    Canvas other(kSize);
    other.renderTap({5, 5});
    other.redraw();
    const CanvasElements before = other.data().elements;
    for (const auto& [damage, kind] : cases) {
        ASSERT_TRUE(save());
        damage();
        EXPECT_EQ(failure(DataImporter::importDocumentBlocking(directory, other)), kind) << directory.toStdString();
        EXPECT_EQ(other.data().elements, before);
        // Textures read before the failure must not stay behind either.
        EXPECT_TRUE(other.textures().empty());
    }
}

TEST_F(DocumentTest, WhateverIsExportedCanBeImported)
{
    placeMask();
    // The decal now refers to a texture that no longer exists, and the tap below loses its brush.
    // Both must still survive export and import.
    canvas.removeAllTextures();
    canvas.renderTap({10, 10});
    canvas.data().currentElement->setBrush(nullptr);
    canvas.redraw();
    ASSERT_TRUE(save());
    ASSERT_TRUE(DataImporter::importDocumentBlocking(directory, canvas));
    pump();
    // The mask has no texture to paint with, so this colour can come only from the tap without a
    // brush.
    EXPECT_EQ(pixel(10, 10), kKept);
}

TEST_F(DocumentTest, ExportRefusesWhatItCannotWriteSafely)
{
    EXPECT_EQ(failure(DataExporter(canvas).exportDocumentBlocking(homePath("missing"))), Kind::fileSystem);
    makeDirectory();
    // Even a hidden file makes the directory count as not empty.
    writeFile(directory + ".hidden", "");
    EXPECT_EQ(failure(DataExporter(canvas).exportDocumentBlocking(directory)), Kind::directoryNotEmpty);

    // A texture's id becomes its file name, so ids that name a directory or lead out of the folder
    // are refused. `../content` would otherwise overwrite the content file, which must still parse
    // afterwards.
    for (const QString id : {"", ".", "..", "../content", "a/b"}) {
        canvas.resetData();
        place(solidPicture({2, 2}, Qt::red), RenderDecalType::normal, id);
        EXPECT_EQ(failure(save()), Kind::fileSystem) << id.toStdString();
        EXPECT_TRUE(CanvasContent::fromJson(*readFile(directory + "content")));
    }

    DataExporter exporter(canvas);
    // The exporter works from its own `content` and `textures`, which can be changed before it
    // runs. A texture with a null picture cannot be encoded.
    exporter.content.decals.front()->textureID = "empty";
    exporter.textures = {std::make_shared<InkTexture>("empty", QImage())};
    makeDirectory();
    EXPECT_EQ(failure(exporter.exportDocumentBlocking(directory)), Kind::coding);
}

} // namespace
