#pragma once

#include "LocalService/Service.h"

#include <QDateTime>

namespace LocalService {

/// A picture that was uploaded, or made from one: a row of the table "resources", whose columns are id, owner, file,
/// name, size and created_at (in seconds).
struct Resource {
    QString id;
    /// `Caller::owner`.
    QString owner;
    /// For `Service::filePath` and `Service::fileUrl`.
    QString file;
    /// What its owner called it.
    QString name;
    qint64 size = 0;
    QDateTime createdAt;
};

void createResourcesTable(Service& service);
/// The stored file takes the extension of `name`.
Resource addResource(Service& service, const QString& owner, const QString& name, const Content& content);
/// The same where `isAllowed` still holds once the file is stored, checked in one transaction with the row: what a
/// request stores after its account was deleted, or its grant revoked, since its own check is not kept.
std::optional<Resource> addResourceIf(Service& service, const QString& owner, const QString& name,
                                      const Content& content, const std::function<bool()>& isAllowed);
/// The same for a file that `Service::storeFile` has stored already, as before a transaction, which need not wait
/// for it to be written.
Resource addStoredResource(Service& service, const QString& owner, const QString& name, const QString& file,
                           qint64 size);
std::optional<Resource> findResource(Service& service, const QString& id);

} // namespace LocalService
