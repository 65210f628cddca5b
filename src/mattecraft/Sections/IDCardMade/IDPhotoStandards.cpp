/*
 * Turns the JSON lists in the app's resources into photo-size records, filters them by a search
 * text and picks the name to show for each. The region chooses the resource,
 * `readIDPhotoStandards` loads it, and `parseIDPhotoStandards` decodes the bytes. A failure of
 * either step ends in an empty list, so callers can loop over the result without a check.
 */
#include "mattecraft/Sections/IDCardMade/IDPhotoStandards.h"

#include "Platform/Core/Folders.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/QFCommonTools.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

#include <QJsonDocument>
#include <QTextStream>

namespace {

constexpr char kOverseasList[] = "hotIDPhotoStandardsForeigner";

IDPhotoStandards unreadable(const QString& reason)
{
    QTextStream(stdout) << QString("读取本地数据出现错误! ") << reason << '\n';
    return {};
}

// False for an absent title, so `rowTitle` uses its fixed size only for a title that is present
// but blank.
bool hasEmptyTitle(const QFIDPhotoModel& standard)
{
    return standard.title && standard.title->isEmpty();
}

} // namespace

IDPhotoStandards parseIDPhotoStandards(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        // A number or a text alone is JSON too, only of the wrong shape.
        const bool isScalar = !QJsonDocument::fromJson('[' + json + ']').isNull();
        // `12` fails above but parses as `[12]`, so it gives no records and prints nothing. Empty
        // input becomes `[]` and is just as silent, while `{"a":` fails both ways and is reported.
        return isScalar ? IDPhotoStandards() : unreadable(error.errorString());
    }

    IDPhotoStandards standards;
    // A top-level array, or an object without this key, reads as an empty array here and gives no
    // records.
    for (const QJsonValue entry : document.object().value("cutTypes").toArray()) {
        // Drops the records already decoded too: `[{...}, 5]` gives none, not one.
        if (!entry.isObject())
            return {};
        standards << Json::decode<QFIDPhotoModel>(entry).value_or(QFIDPhotoModel());
    }
    return standards;
}

IDPhotoStandards readIDPhotoStandards(const QString& resource)
{
    const Result<QByteArray> json = readFile(":/data/" + resource + ".json");
    return json ? parseIDPhotoStandards(*json) : unreadable(json.error().message);
}

IDPhotoStandards hotStandards()
{
    return readIDPhotoStandards(kQFIsCN() ? "hotIDPhotoStandards" : kOverseasList);
}

IDPhotoStandards allStandards()
{
    return readIDPhotoStandards(kQFIsCN() ? "allIDPhotoStandards" : kOverseasList);
}

IDPhotoStandards matchingStandards(IDPhotoStandards standards, const QString& text)
{
    const auto contains = [&](const std::optional<QString>& field) { return field && field->contains(text); };
    // Works on the by-value parameter, so the caller's list stays whole for the next search. An
    // absent field matches nothing.
    standards.removeIf([&](const QFIDPhotoModel& standard) {
        return !contains(standard.title) && !contains(QFLang(standard.title.value_or(""))) &&
               !contains(standard.pxSize) && !contains(standard.physicalSize);
    });
    return standards;
}

QString rowTitle(const QFIDPhotoModel& standard)
{
    return hasEmptyTitle(standard) ? "35*45mm" : QFLang(standard.title.value_or(""));
}

QString tagTitle(const QFIDPhotoModel& standard)
{
    // The mainland sees the untranslated key; a blank title falls through to `rowTitle` and its
    // fixed size.
    return QFCommonTools::isCN() && !hasEmptyTitle(standard) ? standard.title.value_or("") : rowTitle(standard);
}
