/*
 * Keeps each picture in two halves, a file that the service stores and a table row that names it.
 * The file comes first, since the row needs the name that storing it returns. Both ways of adding
 * content end in `addStoredResource`, which alone writes the row.
 */
#include "LocalService/Resources.h"

#include "Platform/Core/Clock.h"

#include <QFile>
#include <QFileInfo>

namespace LocalService {

void createResourcesTable(Service& service)
{
    // A table that exists is left as it is, so a column added here would not reach an older
    // database.
    service.database().execute(
        "CREATE TABLE IF NOT EXISTS resources "
        "(id TEXT PRIMARY KEY, owner TEXT, file TEXT, name TEXT, size INTEGER, created_at INTEGER)");
}

Resource addResource(Service& service, const QString& owner, const QString& name, const Content& content)
{
    return addStoredResource(service, owner, name, service.storeFile(content, QFileInfo(name).suffix()),
                             content.size());
}

std::optional<Resource> addResourceIf(Service& service, const QString& owner, const QString& name,
                                      const Content& content, const std::function<bool()>& isAllowed)
{
    const QString file = service.storeFile(content, QFileInfo(name).suffix());
    std::optional<Resource> resource;
    service.database().transaction([&] {
        if (isAllowed())
            resource = addStoredResource(service, owner, name, file, content.size());
    });
    // The file was stored before the check, so a refusal removes it, or it would be left with no
    // row naming it.
    if (!resource)
        QFile::remove(service.filePath(file));
    return resource;
}

Resource addStoredResource(Service& service, const QString& owner, const QString& name, const QString& file,
                           qint64 size)
{
    const Resource resource{randomHex(), owner, file, name, size, Clock::now()};
    // Values go in by position, so their order must match the columns in `createResourcesTable`.
    // The time is cut to whole seconds, so a resource read back may be slightly older than the one
    // returned here.
    service.database().execute("INSERT INTO resources VALUES (?, ?, ?, ?, ?, ?)",
                               {resource.id, owner, file, name, resource.size, resource.createdAt.toSecsSinceEpoch()});
    return resource;
}

std::optional<Resource> findResource(Service& service, const QString& id)
{
    // Searches by id alone; the owner is returned, not checked.
    const auto row = service.database().row("SELECT * FROM resources WHERE id = ?", {id});
    if (!row)
        return std::nullopt;
    return Resource{id,
                    row->value("owner").toString(),
                    row->value("file").toString(),
                    row->value("name").toString(),
                    row->value("size").toLongLong(),
                    QDateTime::fromSecsSinceEpoch(row->value("created_at").toLongLong())};
}

} // namespace LocalService
