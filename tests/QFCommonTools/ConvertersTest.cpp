/*
 * Checks the conversions between text, cipher, JSON, models and times, and the file helpers.
 * Failed conversions give an empty optional instead of a partial result, except for times, which
 * fall back to the present.
 */
#include "Platform/Core/Folders.h"
#include "QFCommonTools/QFCommonTools.h"
#include "support/Fixture.h"

using namespace QFCommonTools;
using ConvertersTest = Fixture;

namespace {

struct Album {
    int id = 0;
    std::optional<QMap<QString, QString>> names;
    MC_JSON_FIELDS(id, names)
};

} // namespace

TEST_F(ConvertersTest, TheCipherUsesItsKeyAsTheVector)
{
    const QString key = "0123456789abcdef";
    // printf 抠图 | openssl enc -aes-128-cbc -K HEX_OF_KEY -iv HEX_OF_KEY -base64
    const QString cipher = "fBSEoxqvWulEaY75AbWHxw==";

    // The 16 characters serve as both key and initial vector, so equal texts give equal ciphers
    // and the result can be compared with a constant.
    EXPECT_EQ(aesEncrypt("抠图", key), cipher);
    EXPECT_EQ(aesDecrypt(cipher, key), "抠图");
    EXPECT_EQ(aesEncrypt("x", key + key), std::nullopt);
}

TEST_F(ConvertersTest, OnlyAFailedCipherPrintsALine)
{
    const QString key = "0123456789abcdef";
    const QString cipher = "fBSEoxqvWulEaY75AbWHxw==";
    const struct {
        const char* name;
        std::function<std::optional<QString>()> call;
        // The number of lines tells where the call gave up: 1 if the cipher refused the key or the
        // block, 0 if the text was not strict Base64 and the cipher was not reached. "QUJD" is
        // valid Base64 but yields 3 bytes, not a whole block of 16.
        int lines;
    } cases[] = {
        {"a long key", [&] { return aesEncrypt("x", key + 'g'); }, 1},
        {"a short key", [&] { return aesDecrypt(cipher, key.chopped(1)); }, 1},
        {"a broken block", [&] { return aesDecrypt("QUJD", key); }, 1},
        {"a line break", [&] { return aesDecrypt(cipher + '\n', key); }, 0},
        {"no Base64", [&] { return aesDecrypt("抠图", key); }, 0},
        {"no padding", [&] { return aesDecrypt("QUJ", key); }, 0},
    };
    for (const auto& [name, call, lines] : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(call(), std::nullopt) << name;
        EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()).count('\n'), lines) << name;
    }
}

TEST_F(ConvertersTest, ModelsConvertWholeOrNotAtAll)
{
    const QString json = R"({"id":1,"names":{"en":"a\/b"}})";

    // The text must come back character for character, including the escaped slash and the order
    // of the fields.
    EXPECT_EQ(modelToJson(jsonToModel<Album>(json).value()), json);
    EXPECT_FALSE(jsonToModel<Album>(R"({"id":1,"names":{"en":2}})"));
    // The text "2" is not turned into a number, and one bad element voids the whole list.
    EXPECT_FALSE(arrayToModels<Album>({QJsonObject{{"id", 1}}, QJsonObject{{"id", "2"}}}));
    EXPECT_FALSE(jsonToDic("[1]"));
    // JSON has no infinity, so the conversion is refused.
    EXPECT_FALSE(dicToJson({{"list", QJsonArray{qInf()}}}));
}

TEST_F(ConvertersTest, ATimeThatDoesNotParseIsNow)
{
    const QString format = "yyyy-MM-dd_HH:mm:ss";

    EXPECT_EQ(timeStampToString(timeStringForTime("2026-03-01_08:05:09", format), format), "2026-03-01_08:05:09");
    EXPECT_EQ(timeStringForDate("soon", format), Clock::now());
}

TEST_F(ConvertersTest, FileOperationsLeaveAloneWhatIsNotTheirs)
{
    const QString kept = downloadAppWithFileName("kept");
    // The link in the temporary folder points at the download folder, so deleting it must not
    // touch "kept".
    ASSERT_TRUE(writeFile(kept, "content") && QFile::link(downloadAppPathDirector(), tempAppWithFileName("link")));

    // Creating over an existing file must not empty it, nor may the folder call replace it;
    // missing parents are not made.
    creartFile(kept);
    creartDirection(kept);
    creartDirection(homePath("no/parent"));
    deleteFile(tempAppWithFileName("link"));
    EXPECT_EQ(readFile(kept).valueOr({}), "content");
    EXPECT_FALSE(QFile::exists(homePath("no")));

    // On a real folder the same call removes the contents too.
    deleteFile(downloadAppPathDirector());
    EXPECT_FALSE(QFile::exists(kept));
}
