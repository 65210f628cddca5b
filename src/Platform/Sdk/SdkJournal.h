#pragma once

#include <QJsonObject>
#include <QUrl>

/// Where a stand-in writes down the calls that a real SDK would send away: one file of JSON lines for each SDK, in
/// the folder "Sdk" of the support folder. Any thread may use it.
namespace SdkJournal {

/// Appends the details, together with "call" and "time".
void record(const QString& sdk, const QString& call, QJsonObject details = {});
/// Leaves out the query and the fragment, where a login's answer carries its secrets.
void recordUrl(const QString& sdk, const QString& call, const QUrl& url);
/// Oldest first; only those of one call if it is given.
QList<QJsonObject> entries(const QString& sdk, const QString& call = {});

} // namespace SdkJournal
