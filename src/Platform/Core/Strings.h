#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

/// The texts in resources/strings/<table>/*.json, where each key has [English, simplified Chinese].
namespace Strings {

/// "zh-Hans" for a user of simplified Chinese, else "en".
QString localization();

/// The key's text in the user's language.
std::optional<QString> find(const QString& table, const QString& key);

} // namespace Strings

/// A text of the platform's own controls, such as the "cancel" of a sheet.
QString platformText(const QString& key);

/// The entries of all JSON files in a resource folder. Features add files of their own and so never share one.
QJsonObject mergedResourceTable(const QString& folder);
