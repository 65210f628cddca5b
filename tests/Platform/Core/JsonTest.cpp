/*
 * Converts between JSON text and two nested structures that name their fields once for both
 * directions. Strict decoding gives a whole value or nothing; lenient decoding drops or defaults
 * what does not fit.
 */
#include "Platform/Core/Json.h"
#include "support/Fixture.h"

namespace {

struct Layer {
    // Not optional, so strict decoding fails without it.
    int width = 0;
    std::optional<QString> name;
    MC_JSON_FIELDS(width, name)
};

struct Picture {
    std::optional<qint64> id;
    std::optional<bool> isFixed;
    std::optional<double> aspect;
    QList<Layer> layers;

    // Takes members by reference, which lets one list serve reading and writing.
    void jsonFields(auto&& field)
    {
        field("picture_id", id);
        field("fixed", isFixed);
        field("aspect", aspect);
        field("layers", layers);
    }
};

} // namespace

TEST(Json, RoundTripsExactlyAndLeavesEmptyFieldsOut)
{
    // The id is 2^53 + 1, which a double cannot hold. A whole number written as 3.0 still fits an
    // int.
    const auto picture = Json::fromText<Picture>(
        R"({"picture_id": 9007199254740993, "fixed": null, "aspect": 2, "more": 1, "layers": [{"width": 3.0}]})");

    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->id, 9007199254740993);
    EXPECT_EQ(Json::toText(*picture), R"({"aspect":2,"layers":[{"width":3}],"picture_id":9007199254740993})");
}

TEST(Json, OneBadValueFailsTheWhole)
{
    // 1e19 exceeds qint64 and 4294967296 is 2^32, too wide for int; neither may wrap.
    for (const char* text : {"", "[]", "7", "{", "{}", R"({"layers": null})", R"({"layers": [], "picture_id": "7"})",
                             R"({"layers": [], "picture_id": 1.5})", R"({"layers": [], "picture_id": 1e19})",
                             R"({"layers": [], "fixed": 1})", R"({"layers": [{"width": 1}, {}]})",
                             R"({"layers": [{"width": 4294967296}]})", R"({"layers": [{"width": 1, "name": 5}]})"})
        EXPECT_FALSE(Json::fromText<Picture>(text)) << text;
}

TEST(Json, LenientDecodingKeepsWhatItCan)
{
    const auto picture = Json::decodeLeniently<Picture>(
        *Json::parse(R"({"picture_id": "7", "fixed": true, "layers": [4, {"width": "wide", "name": "sky"}]})"));

    ASSERT_TRUE(picture);
    EXPECT_EQ(Json::toText(*picture), R"({"fixed":true,"layers":[{"name":"sky","width":0}]})");
    // A root that is no object leaves nothing to keep.
    EXPECT_FALSE(Json::decodeLeniently<Picture>(4));
}
