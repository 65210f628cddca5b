/*
 * Decodes small JSON texts into the template models and turns cut presets into sizes, without a
 * service or a screen. decoded() chains the parse and the lenient decode and takes the value of
 * both, so a test sees a finished model. What cannot be read is dropped piece by piece, and a
 * preset without a usable size gives none.
 */
#include "mattecraft/Sections/Main/Template/Model/QFCubicPhotoModel.h"
#include "mattecraft/Sections/Main/Template/Model/QFCutTypeModel.h"
#include "mattecraft/Sections/Main/Template/Model/TemplateCatalog.h"

#include "support/Fixture.h"

namespace {

template <typename T>
T decoded(const QByteArray& text)
{
    return Json::decodeLeniently<T>(Json::parse(text).value()).value();
}

} // namespace

TEST(TemplateModelTest, WhatCannotBeUsedIsLeftOutAndTheRestIsKept)
{
    // The bare 7 is no object and is dropped whole; the second entry loses only its title, since
    // [] is no string.
    const auto templates = decoded<QList<QFMaterialModel>>(
        R"([7, {"template_id": 42, "material_url": "a/pack.zip", "template_name": [],
                "thumbnails": {"original": {"url": "t.png", "width": 30, "height": null}}}])");
    ASSERT_EQ(templates.size(), 1);
    EXPECT_EQ(templates[0].id, 42);
    EXPECT_EQ(templates[0].template_url, "a/pack.zip");
    EXPECT_FALSE(templates[0].title);
    EXPECT_EQ(templates[0].thumbnails.value().original.value().width, 30);
    EXPECT_EQ(decoded<QFCategoriesThemeModel>(R"({"category_id": 3, "id": 9})").id, 3);

    // The flag and the picture path are not taken from the description, even when it spells them
    // out.
    const auto package = decoded<QFCubicPhotoModel>(
        R"({"hasTemplate": true, "backimagePath": "/etc", "layers": [{"type": "cutout", "position": [120, 340]}]})");
    EXPECT_FALSE(package.hasTemplate || package.backimagePath);
    EXPECT_EQ(package.layers.value().at(0).position, (QList<qint64>{120, 340}));
}

TEST(TemplateModelTest, APresetIsFreeARatioOrAPixelSize)
{
    using Spec = QFCutTypeModel::SizeSpec;
    // At a width of 99.9 the aspect decides, 1.5 becoming 15000 to 10000. At 800 an aspect of 1
    // does not make up for the missing height. Pixel fractions are cut: 1080.7 gives 1080.
    const std::pair<QFCutTypeModel, std::optional<Spec>> cases[] = {
        {{.aspect = 0, .realWidth = 1080, .realHeight = 1080}, {}},
        {{.aspect = 1.5, .realWidth = 99.9}, Spec{15000, 10000, Spec::ratio}},
        {{.realWidth = 100, .realHeight = 200}, Spec{100, 200, Spec::smallPixels}},
        {{.realWidth = 800, .realHeight = 1080.7}, Spec{800, 1080, Spec::largePixels}},
        {{.aspect = 1, .realWidth = 800}, {}},
        {{.realWidth = qInf(), .realHeight = 800}, {}},
        {{.aspect = -1}, {}},
        {{}, {}},
    };
    for (int index = 0; const auto& [preset, expected] : cases)
        EXPECT_EQ(preset.sizeSpec(), expected) << index++;
}
