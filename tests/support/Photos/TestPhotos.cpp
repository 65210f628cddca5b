/*
 * Keeps a folder of picture files that serves as the photo library, together with the settings for
 * access to it. Every file added is noted by name in `m_added`, which both spaces the file dates
 * and lets `saved` tell the app's pictures from the test's.
 */
#include "support/Photos/TestPhotos.h"

#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/KeyValueStore.h"
#include "Platform/Core/Settings.h"
#include "Platform/Photos/PhotoFolder.h"

TestPhotos::TestPhotos()
{
    Settings::set("photos/folder", folder());
    QDir().mkpath(folder());
    setAccess(PhotoAccess::authorized);
}

QString TestPhotos::folder() const
{
    return QDir::home().filePath("Photos");
}

PhotoAsset TestPhotos::add(const QString& name, const QImage& picture)
{
    return addFile(name,
                   name.endsWith(".jpg") ? ImageCodec::encodeJpeg(picture, 0.95) : ImageCodec::encodePng(picture));
}

PhotoAsset TestPhotos::addFile(const QString& name, const QByteArray& content)
{
    constexpr qint64 kLongAgo = 1'600'000'000;
    // Noted before the date is set, so the count starts at 1. `saved` compares these names with
    // the assets' `localIdentifier`.
    m_added << name;
    QFile file(folder() + '/' + name);
    if (!writeFile(file.fileName(), content) || !file.open(QIODevice::ReadWrite))
        qFatal("Cannot add %s", qUtf8Printable(name));
    // The first file is dated 1'600'000'001, the next a second later, so the order holds even if
    // both are written in the same instant. The file must be open for its time to be set.
    file.setFileTime(QDateTime::fromSecsSinceEpoch(kLongAgo + m_added.size()), QFile::FileModificationTime);
    return PhotoFolder::asset(name).value_or(PhotoAsset{});
}

PhotoAsset TestPhotos::addCloudOnly(const QString& name, const QImage& picture)
{
    // The setting is written first, so it already names the picture when `add` reads the asset
    // back.
    Settings::set("photos/cloud_only", (m_cloudOnly << name).join(','));
    return add(name, picture);
}

void TestPhotos::setAccess(PhotoAccess access)
{
    Settings::set("photos/access", PhotoLibrary::nameOf(access));
    // Else the user's earlier answer stands.
    if (access == PhotoAccess::notDetermined)
        supportStore("Photos").remove("access");
}

void TestPhotos::limitAccessTo(const QList<PhotoAsset>& assets)
{
    QStringList identifiers;
    for (const PhotoAsset& asset : assets)
        identifiers << asset.localIdentifier;
    setAccess(PhotoAccess::limited);
    PhotoLibrary::shared().setLimitedSelection(identifiers);
}

QList<PhotoAsset> TestPhotos::saved() const
{
    QList<PhotoAsset> assets = PhotoFolder::index().collections.first().assets;
    assets.removeIf([this](const PhotoAsset& asset) { return m_added.contains(asset.localIdentifier); });
    return assets;
}

QImage TestPhotos::lastSaved() const
{
    const QList<PhotoAsset> assets = saved();
    return assets.isEmpty() ? QImage() : ImageCodec::decodeFile(assets.last().filePath);
}
