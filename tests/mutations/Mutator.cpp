/*
 * Damages bytes, JSON and pictures with choices drawn from one seeded generator, and notes each
 * change in a history for failure messages. JSON is changed by counting its values, picking one by
 * number and walking down to it, so a document keeps its structure and differs in one place.
 * forEachMutator() gives each round a mutator with its own seed. The order of the draws is part of
 * the result: adding or moving one changes what a seed produces.
 */
#include "Mutator.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Json.h"
#include "support/Pictures.h"

#include <iostream>

namespace {

// Counts all values below this one, but not the value itself: [1, {"a": 2}] gives 3. A plain value
// converts to an empty array and object, and so gives 0.
int countBelow(const QJsonValue& value)
{
    int count = 0;
    for (const QJsonValue element : value.toArray())
        count += 1 + countBelow(element);
    for (const QJsonValue member : value.toObject())
        count += 1 + countBelow(member);
    return count;
}

} // namespace

QByteArray Mutator::bytes(QByteArray data)
{
    // Sizes and counts lie in a file's head or, in an archive, in its tail.
    constexpr qsizetype kEdge = 200;
    // The zeros are given by count because a string literal would end at the first of them.
    const QByteArray extremes[] = {{4, '\0'}, {4, '\xFF'}, "\x7F\xFF\xFF\xFF", "\xFF\xFF\xFF\x7F", "\x80", {1, '\0'}};
    // Stops early once the data is empty, as there is no place left to draw.
    for (int edits = 1 + below(3); edits > 0 && !data.isEmpty(); --edits) {
        const qsizetype offset = below(oneIn(2) ? data.size() : std::min(data.size(), kEdge));
        // One time in four the offset counts from the end: in 1000 bytes, offset 10 becomes 989.
        const qsizetype at = oneIn(4) ? data.size() - 1 - offset : offset;
        const QByteArray written = oneIn(2) ? oneOf(extremes) : QByteArray(1, char(below(256)));
        // Each test is reached only if the one before it fails, which leaves about 73 in 100 edits
        // for overwriting. Near the end, an overwrite of four bytes may make the data longer.
        if (oneIn(10))
            data.truncate(at);
        else if (oneIn(10))
            data.remove(at, 1 + below(16));
        else if (oneIn(10))
            data.insert(at, data.mid(at, 1 + below(64)));
        else
            data.replace(at, written.size(), written);
        m_history << QString("byte %1").arg(at);
    }
    return data;
}

QJsonValue Mutator::json(const QJsonValue& value)
{
    const int count = countBelow(value);
    // Starts at 1 because the top value is visited first and must be passed over. With nothing
    // below it, -1 never reaches zero and the value comes back unchanged.
    int valuesToSkip = count > 0 ? 1 + below(count) : -1;
    return changed(value, valuesToSkip, {});
}

QJsonValue Mutator::changed(const QJsonValue& value, int& valuesToSkip, const QString& path)
{
    // The counter is shared by the whole walk, parents before children. With 2 for [1, {"a": 2}],
    // the array and the 1 are passed over and the object is replaced. After that the counter is
    // negative, so nothing else changes.
    if (valuesToSkip-- == 0) {
        const QJsonValue result = replacement(value);
        m_history << path + " = " + (result.isUndefined() ? "gone" : Json::serialize(QJsonArray{result}).left(60));
        return result;
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue element : value.toArray()) {
            // An undefined result means that the element is dropped.
            if (const QJsonValue result = changed(element, valuesToSkip, path + "[]"); !result.isUndefined())
                array << result;
        }
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    // Inserting an undefined value removes the key. The loop runs over a copy of the keys, so that
    // does no harm to it.
    for (const QString& key : object.keys())
        object.insert(key, changed(object.value(key), valuesToSkip, path + '/' + key));
    return object;
}

QJsonValue Mutator::replacement(const QJsonValue& value)
{
    // A value of the right kind gets furthest.
    if (value.isDouble() && !oneIn(4))
        return oddNumber();
    if (value.isString() && !oneIn(4))
        return oddText();
    if (QJsonArray array = value.toArray(); !array.isEmpty() && oneIn(2)) {
        // Adds 1 to 30 elements, drawn from the growing array, so copies may be copied again.
        for (int copies = below(30); copies >= 0; --copies)
            array << array.at(below(array.size()));
        return array;
    }
    // The value is dropped in two of nine cases. The odd number and text are drawn even when
    // another entry is chosen.
    const QJsonValue others[] = {QJsonValue::Undefined, QJsonValue::Undefined, QJsonValue::Null, true,     QJsonArray(),
                                 QJsonObject(),         QJsonArray{value},     oddNumber(),      oddText()};
    return oneOf(others);
}

QJsonValue Mutator::oddNumber()
{
    using Int = std::numeric_limits<int>;
    using Long = std::numeric_limits<qint64>;
    const QJsonValue numbers[] = {0,         1,          -1,         2,           7,           0.5,   -40'000, 70'000,
                                  9'000'000, Int::max(), Int::min(), Long::max(), Long::min(), 1e308, -1e308};
    return oneOf(numbers);
}

QString Mutator::oddText()
{
    const QString texts[] = {"",
                             " ",
                             "..",
                             "../../outside",
                             "/dev/zero",
                             "file:///dev/zero",
                             "file:///",
                             "qrc:/",
                             "data:image/png;base64,AAAA",
                             "https://",
                             "https://127.0.0.1:1/a.zip",
                             "%1%n%s%00%",
                             "' OR 1=1; --",
                             "<h1>a</h1>",
                             "a\r\nb: c",
                             QString("a b") + QChar::Null + 'c',
                             "😀 \u200F图",
                             "-99999999999999999999 ",
                             QString("long ").repeated(1000)};
    return oneOf(texts);
}

QByteArray Mutator::jsonText(const QByteArray& text)
{
    const std::optional<QJsonValue> value = Json::parse(text);
    // Text that does not parse is damaged as bytes, and so is one in twelve of those that do, to
    // reach the parser's own errors.
    return value && !oneIn(12) ? Json::serialize(json(*value)) : bytes(text);
}

QByteArray Mutator::pictureFile(const QByteArray& file)
{
    return oneIn(3) ? bytes(file) : ImageCodec::encodePng(oddPicture());
}

QImage Mutator::oddPicture()
{
    const QSize sizes[] = {{1, 1}, {2, 3}, {1, 3000}, {3000, 1}, {5, 900}, {900, 5}, {70'000, 1}, {64, 64}};
    const QImage::Format formats[] = {QImage::Format_ARGB32, QImage::Format_Mono, QImage::Format_Grayscale16};
    const QColor colors[] = {Qt::white, Qt::black, Qt::transparent};
    const QSize size = oneOf(sizes);
    m_history << QString("picture of %1 × %2").arg(size.width()).arg(size.height());
    const QImage picture = oneIn(2) ? noisePicture(size) : solidPicture(size, oneOf(colors));
    return picture.convertToFormat(oneOf(formats));
}

void forEachMutator(int count, const std::function<void(Mutator&)>& round)
{
    const int factor = qEnvironmentVariableIntValue("MATTECRAFT_MUTATIONS");
    const int first = qEnvironmentVariableIntValue("MATTECRAFT_MUTATION_SEED");
    // With a count of 200, a factor of 3 and a first seed of 50, the seeds run from 50 to 649.
    for (int seed = first; seed < first + count * std::max(factor, 1) && !testing::Test::HasFailure(); ++seed) {
        if (factor > 0)
            std::cout << "Seed " << seed << std::endl;
        // Each test has its own row of mutations.
        const QByteArray test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The shift binds tighter than the ^: the name's 16-bit checksum fills the upper half and
        // the seed goes into the lower.
        Mutator mutator(quint32(qChecksum(test)) << 16 ^ quint32(seed));
        round(mutator);
        EXPECT_FALSE(testing::Test::HasFailure()) << "Seed " << seed << ": " << mutator.history();
    }
}
