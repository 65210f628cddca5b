#pragma once

#include "Platform/Photos/PhotoLibrary.h"

/// The test's photo library; a fixture holds one as a member. It starts empty, with full access.
class TestPhotos {
public:
    TestPhotos();

    QString folder() const;

    /// Each is newer than those before it. "Trips/a.jpg" is a JPEG in the album "Trips"; other names give a PNG.
    PhotoAsset add(const QString& name, const QImage& picture);
    PhotoAsset addFile(const QString& name, const QByteArray& content);
    PhotoAsset addCloudOnly(const QString& name, const QImage& picture);

    /// With `notDetermined`, the user is asked.
    void setAccess(PhotoAccess access);
    void limitAccessTo(const QList<PhotoAsset>& assets);

    /// What the app has saved, oldest first.
    QList<PhotoAsset> saved() const;
    /// The newest of those, decoded; null when there is none.
    QImage lastSaved() const;

private:
    QStringList m_added;
    QStringList m_cloudOnly;
};
