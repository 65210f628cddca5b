#pragma once

#include <QJsonObject>

#include <optional>

/// What the app says about itself: name, versions, launch pictures. It is resources/info.json; a setting
/// "info/<key>" replaces or adds a text, which is how keys and ids get in.
namespace InfoList {

/// Undefined when there is none.
QJsonValue value(const QString& key);
/// None when the entry is missing or no text.
std::optional<QString> text(const QString& key);
/// The resource's entries, with the settings that replace them.
QJsonObject all();

} // namespace InfoList
