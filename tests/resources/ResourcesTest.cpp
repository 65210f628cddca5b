/*
 * Checks the program's text and picture resources against one another and against the names used
 * in the sources. definedKeys collects what the JSON files define, and literalsInSources collects
 * what the code asks for by regular expression. The tests then reduce such a list to the entries
 * that break a rule and expect nothing to remain, so that a failure names every culprit at once.
 * Tests that depend on a language set the device locale before they look texts up.
 */
#include "Platform/Core/Folders.h"
#include "Platform/Core/Json.h"
#include "Platform/Core/Strings.h"
#include "Platform/UI/Images.h"
#include "Platform/UI/View.h"
#include "support/Fixture.h"

#include <QDirIterator>
#include <QRegularExpression>

using testing::IsEmpty;

namespace {

// Each name is both a folder under ":/strings" and the table that Strings::find is asked for.
const QStringList kTables = {"app", "login", "platform"};

/// What the pattern's first group matches anywhere in the program's sources.
QStringList literalsInSources(const QString& pattern)
{
    const QRegularExpression expression(pattern);
    QStringList literals;
    for (QDirIterator files(SOURCE_FOLDER, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        const QString source = readFile(files.next()).valueOr({});
        for (const QRegularExpressionMatch& match : expression.globalMatch(source))
            literals << match.captured(1);
    }
    // A pattern that matches nothing would let the tests built on it pass without checking
    // anything.
    EXPECT_FALSE(literals.isEmpty()) << "Nothing matches " << pattern.toStdString();
    literals.removeDuplicates();
    return literals;
}

/// The keys of a folder's JSON files, each as often as it is defined.
QStringList definedKeys(const QString& folder)
{
    QStringList keys;
    for (const QFileInfo& file : QDir(folder).entryInfoList({"*.json"})) {
        // An unreadable file counts as empty text, which is no JSON object, so it is reported here
        // and adds no keys.
        const auto entries = Json::parseObject(readFile(file.filePath()).valueOr({}));
        EXPECT_TRUE(entries) << file.filePath().toStdString() << " is no JSON object";
        keys << entries.value_or(QJsonObject()).keys();
    }
    return keys;
}

// Keeps the names for which the predicate holds, working on its own copy of the list.
QStringList those(QStringList names, const std::function<bool(const QString&)>& isFaulty)
{
    names.removeIf(std::not_fn(isFaulty));
    return names;
}

// Counts in the caller's list, not in the copy that is being thinned out, so a name defined in two
// files is reported twice.
QStringList repeated(const QStringList& names)
{
    return those(names, [&](const QString& name) { return names.count(name) > 1; });
}

} // namespace

TEST(ResourcesTest, EveryTextIsDefinedOnceInBothLanguages)
{
    for (const QString& table : kTables) {
        const QStringList keys = definedKeys(":/strings/" + table);
        EXPECT_THAT(repeated(keys), IsEmpty());
        for (const char* locale : {"en-US", "zh-Hans-CN"}) {
            Settings::set("device/locale", locale);
            const auto isUnusable = [&](const QString& key) {
                const std::optional<QString> text = Strings::find(table, key);
                // The app shows a text that equals its key as "#key#".
                return !text || (table == "app" && text->compare(key, Qt::CaseInsensitive) == 0);
            };
            EXPECT_THAT(those(keys, isUnusable), IsEmpty()) << locale;
        }
    }
}

TEST(ResourcesTest, ChineseTextsBreakByTheRulesOfChineseAndLeaveNoCharacterAlone)
{
    Settings::set("device/locale", "zh-Hans-CN");
    // Closing punctuation, which no line may begin with.
    static const QString closing = QStringLiteral("，。、；：？！）》」』】〕〉”’…%,.;:?!)]}");
    QStringList faults;
    for (const QString& table : kTables) {
        for (const QString& key : definedKeys(":/strings/" + table)) {
            // A missing text becomes an empty one, which has no Chinese character and is skipped.
            const QString text = Strings::find(table, key).value_or("");
            // What fills in a placeholder decides how such a text breaks.
            if (!text.contains(QRegularExpression("\\p{Han}")) || text.contains(QRegularExpression("%\\d|\\[#")))
                continue;
            for (const int size : {13, 15, 17}) {
                // There are 39 widths from 150 to 340, so each paragraph is laid out 117 times
                // over the three sizes.
                for (int width = 150; width <= 340; width += 5) {
                    for (const QString& paragraph : text.split('\n')) {
                        const QStringList lines = wrappedLines(paragraph, systemFont(size), width);
                        const auto starts = [&](const QString& line) { return closing.contains(line.front()); };
                        // A last line of two characters counts as alone too, since the second is
                        // often just the closing mark. A paragraph that fits on one line is
                        // exempt.
                        const bool isAlone = lines.size() > 1 && lines.last().trimmed().size() <= 2;
                        // The first line is left out, because its beginning is not the result of a
                        // break.
                        if (isAlone || std::ranges::any_of(lines.mid(1), starts))
                            faults << QString("%1 at %2 in %3 pt: %4")
                                          .arg(key)
                                          .arg(width)
                                          .arg(size)
                                          .arg(lines.join(" / "));
                    }
                }
            }
        }
    }
    EXPECT_THAT(faults, IsEmpty());
}

TEST(ResourcesTest, EveryKeyThatTheCodeUsesHasAText)
{
    // Each pattern goes with the tables that may hold its keys. The last one matches bare literals
    // that do not tell their table, so a text in either table is enough.
    const std::pair<QString, QStringList> uses[] = {
        {R"re(QFLang\("([^"]+)"\))re", {"app"}},
        {R"re(loginText\("([^"]+)"\))re", {"login"}},
        {R"re(platformText\("([^"]+)"\))re", {"platform"}},
        {R"re("(ke[yt]_\w+)")re", {"app", "login"}},
    };
    for (const auto& use : uses) {
        const auto isMissing = [&](const QString& key) {
            return std::ranges::none_of(use.second,
                                        [&](const QString& table) { return Strings::find(table, key).has_value(); });
        };
        EXPECT_THAT(those(literalsInSources(use.first), isMissing), IsEmpty());
    }
}

TEST(ResourcesTest, EveryPictureIsDefinedOnceAndDraws)
{
    QStringList names = definedKeys(":/images");
    for (const QFileInfo& file : QDir(":/images").entryInfoList({"*.svg"}))
        names << file.completeBaseName();
    // JSON entries and SVG files share one set of names. This has to be checked before the names
    // from the sources are added, since those repeat the defined ones.
    EXPECT_THAT(repeated(names), IsEmpty());

    names << literalsInSources(R"re((?:imageNamed|loginBundleImage)\("([^"]+)"[,)])re")
          << literalsInSources(R"re((?:Button::icon\([^,;]+,|makeImageItem\()[^,;]+,\s*"([^"]+)",)re");
    EXPECT_THAT(those(names, [](const QString& name) { return imageNamed(name).isNull(); }), IsEmpty());
}
