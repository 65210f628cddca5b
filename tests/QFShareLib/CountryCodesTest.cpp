/*
 * Checks the list of country calling codes that downloadCountryCodes() builds from two replies,
 * country.json with the names and telephones.json with the codes. launch() fills the hub's list
 * and selection by itself; the download() helper then runs further requests and returns their
 * outcome. The tests cover the device's own region, the order by language, which rows are dropped,
 * and the stored copy that stands in for a failed request.
 */
#include "Platform/Core/Reachability.h"
#include "support/Login/LoginFixture.h"

namespace {

class CountryCodesTest : public LoginFixture {
protected:
    std::optional<CountryCodeList> download(const std::optional<QString>& language = {})
    {
        return resultOf<std::optional<CountryCodeList>>([&](auto done) { downloadCountryCodes(language, done); });
    }
};

} // namespace

TEST_F(CountryCodesTest, TheDevicesRegionIsSelectedOnceAndNamedInItsLanguage)
{
    beInMainland();
    launch();

    ASSERT_TRUE(hub().selectedCode);
    EXPECT_EQ(hub().selectedCode->countryName, "中国");
    EXPECT_EQ(hub().selectedCode->code, "86");
    EXPECT_GT(hub().countryCodes->size(), 200);
    EXPECT_EQ(hub().countryCodes->at(selectedCountryCodeIndex().value()), hub().selectedCode);

    // launch() has already filled the list, so loading again must cost no request.
    hub().loadCountryCodes();
    settle();
    EXPECT_TRUE(requests().isEmpty());

    // No row has the region ZZ, so the index becomes empty instead of keeping the earlier row.
    hub().selectedCode->region = "ZZ";
    EXPECT_EQ(selectedCountryCodeIndex(), std::nullopt);
}

TEST_F(CountryCodesTest, TheListIsInTheOrderOfTheDevicesLanguage)
{
    const auto indexOf = [](const CountryCodeList& codes, const QString& region) {
        return std::ranges::find(codes, std::optional(region), &QFShareCountryCode::region) - codes.begin();
    };
    launch();
    const CountryCodeList english = download().value();
    EXPECT_LT(indexOf(english, "CN"), indexOf(english, "JP"));

    beInMainland();
    const CountryCodeList chinese = download("zh").value();
    EXPECT_TRUE(chinese.first().countryName->startsWith("阿")) << chinese.first().countryName->toStdString();
    // Pinyin: rìběn before zhōngguó.
    EXPECT_LT(indexOf(chinese, "JP"), indexOf(chinese, "CN"));
    EXPECT_EQ(lastRequest("telephones").header("Accept-Language"), "zh-Hans-CN");
}

TEST_F(CountryCodesTest, OnlyRowsWithARealNameAreKeptInTheirOrder)
{
    launch();
    script("country.json", Script::body(R"({"JP": "Japan", "US": "United States", "XA": "🇦🇽"})"));
    // US keeps 1, and JP is kept with no code, because a null code does not drop a row. The empty
    // and the absent country_codes, FR without a name and XA with only a flag for its name all go.
    script("telephones.json", Script::body(R"([
        {"country_codes": ["US", "JP"], "telephone_code": "1"}, {"country_codes": [], "telephone_code": "2"},
        {"country_codes": ["FR"], "telephone_code": "33"}, {"country_codes": ["XA"], "telephone_code": "3"},
        {"telephone_code": "4"}, {"country_codes": ["JP"], "telephone_code": null}])"));

    const CountryCodeList codes = download().value();

    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0], QFShareCountryCode(codes[0].id, "United States", "1", "US"));
    EXPECT_EQ(codes[1], QFShareCountryCode(codes[1].id, "Japan", std::nullopt, "JP"));
    EXPECT_NE(codes[0].id, codes[1].id);
}

TEST_F(CountryCodesTest, EveryFailureYieldsTheStoredCopy)
{
    // The single failure is used up by launch(), so the hub stays without a list while the next
    // download gets real replies.
    script("country.json", Script::fail(), 1);
    launch();
    EXPECT_FALSE(hub().countryCodes);
    const std::optional<CountryCodeList> stored = download();

    const QList<std::pair<QString, Script>> failures = {
        {"country.json", Script::reply({.httpStatus = 404, .body = R"({"error": "Not found"})"})},
        {"country.json", Script::body(R"({"US": 1})")},
        {"telephones.json", Script::reply({.httpStatus = 500, .body = "[]"})},
        {"telephones.json", Script::nonsense()}};
    for (const auto& [pattern, failure] : failures) {
        // Asked for in German, a list that was really fetched would differ from the stored one in
        // its names.
        script(pattern, failure, 1);
        EXPECT_EQ(download("de"), stored);
    }
    Reachability::shared().simulate(Reachability::Status::notReachable);
    EXPECT_EQ(download(), stored);
}

TEST_F(CountryCodesTest, AFailedDownloadYieldsTheCopyStoredWhenItBegan)
{
    launch();
    const std::optional<CountryCodeList> storedAtStart = download();
    Script slowFailure = Script::fail();
    slowFailure.delay = 5s;
    // The first download is still waiting for this reply when the second one finishes.
    script("telephones.json", slowFailure, 1);
    // The outer optional tells whether the callback ran, the inner one whether it got a list.
    std::optional<std::optional<CountryCodeList>> first;
    downloadCountryCodes(std::nullopt, [&](const std::optional<CountryCodeList>& codes) { first = codes; });
    settle();

    const std::optional<CountryCodeList> storedMeanwhile = download();
    runFor(5s);

    // Each download gives its records new ids.
    const auto firstId = [](const std::optional<CountryCodeList>& codes) { return codes.value().first().id; };
    ASSERT_TRUE(first && *first);
    EXPECT_NE(firstId(storedMeanwhile), firstId(storedAtStart));
    EXPECT_EQ(firstId(*first), firstId(storedAtStart));
}
