#pragma once

#include <QDebug>
#include <QJsonObject>

#include <optional>

/// A whole number without a fraction, any other as the shortest text that reads back the same.
QString clearZeroString(float number);
QString clearZeroString(double number);

/// Whether the whole text is an e-mail address whose ending has two to four letters.
bool isValidateEmail(const QString& text);

std::optional<QJsonObject> dictionaryWithJsonString(const QString& text);

/// Now, as "yyyy-MM-dd_HH:mm:ss".
QString QFCurrentTimeToString();
/// Seconds since 1970 as a local date text, which is also printed.
QString timeStampToString(double timeStamp, const QString& format = "yyyy-MM-dd");

namespace detail {

void warnOfBadIndex(const QString& array, qsizetype index, qsizetype count);

} // namespace detail

/// The element, or none and a printed warning when the index is outside the array.
template <typename Array>
std::optional<typename Array::value_type> objectAt(const Array& array, qsizetype index)
{
    if (index >= 0 && index < std::ssize(array))
        return array[index];
    QString description = "[…]";
    if constexpr (requires(QDebug stream) { stream << array[index]; })
        description = QDebug::toString(array);
    detail::warnOfBadIndex(description, index, std::ssize(array));
    return std::nullopt;
}
