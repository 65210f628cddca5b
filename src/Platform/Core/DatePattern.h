#pragma once

#include <QDateTime>

#include <optional>

/// Dates as text, by Unicode date patterns such as "yyyy-MM-dd HH:mm:ss", in the local time zone.
/// Understood are y, M, d, E, H, h, a, m, s, S, Z and quoted text. Any thread may call.
namespace DatePattern {

QString format(const QDateTime& moment, const QString& pattern);
/// None when the text does not match the pattern.
std::optional<QDateTime> parse(const QString& text, const QString& pattern);

} // namespace DatePattern
