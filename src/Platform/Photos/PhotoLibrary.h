#pragma once

#include "Platform/Core/Clock.h"
#include "Platform/Core/Result.h"
#include "Platform/Photos/PhotoAsset.h"

#include <QImage>

#include <memory>

class QFileSystemWatcher;
class Screen;

enum class PhotoAccess { notDetermined, restricted, denied, authorized, limited };

inline bool isGranted(PhotoAccess access)
{
    return access == PhotoAccess::authorized || access == PhotoAccess::limited;
}

/// The user's photos: a folder whose sub-folders are albums. Main thread only; completions come later, on that thread.
///
/// Its settings, in the section "photos":
/// - "folder": the user's Pictures by default.
/// - "access": "ask" (the default), or "authorized", "limited", "denied" or "restricted" to decide for the user.
/// - "cloud_only": the identifiers of photos that behave as if they had to be downloaded.
class PhotoLibrary : public QObject {
    Q_OBJECT
public:
    using AccessCompletion = std::function<void(PhotoAccess)>;
    using FetchCompletion = std::function<void(const QList<PhotoCollection>&)>;
    using SaveCompletion = std::function<void(const Result<PhotoAsset>&)>;

    static PhotoLibrary& shared();
    /// As the setting spells it.
    static QString nameOf(PhotoAccess access);

    /// Never `limited` before system version 14.
    PhotoAccess authorizationStatus() const;
    /// Asks the user unless it is decided. The prompt's buttons are "alertAction0" (allow), then one that lets the
    /// user select photos (from system version 14), then one that refuses.
    void requestAuthorization(AccessCompletion completion);

    /// The identifiers of the photos that limited access reaches.
    QStringList limitedSelection() const;
    void setLimitedSelection(const QStringList& identifiers);
    /// Lets the user change that selection.
    void presentLimitedLibraryPicker(Screen& presenter, Action completion = {});

    /// What the app may see: the whole library first, then each folder, the empty ones too.
    void fetchCollections(FetchCompletion completion);

    // Saving asks for access where needed, and adds a file without ever replacing one. A completion may be empty.

    /// Keeps an encoded picture as it is.
    void saveImageData(const QByteArray& data, SaveCompletion completion);
    /// As a PNG when it has an alpha channel, else as a JPEG.
    void saveImage(const QImage& image, SaveCompletion completion);
    void saveFile(const QString& path, PhotoAsset::MediaType type, SaveCompletion completion);

signals:
    /// Photos have come or gone, by the app's doing or another's. Changes in quick succession are told once.
    void changed();

private:
    explicit PhotoLibrary(QObject* parent);

    void presentAccessChoice(bool isPrompt);
    void decide(PhotoAccess access);
    void startIndexing();
    QList<PhotoCollection> accessiblePart(QList<PhotoCollection> collections) const;
    void watch(const QStringList& folders);
    void noteChange();
    void save(std::function<Result<PhotoAsset>()> work, SaveCompletion completion);

    QList<AccessCompletion> m_awaitingAccess;
    QList<FetchCompletion> m_awaitingIndex;
    bool m_isIndexing = false;
    QFileSystemWatcher* m_watcher;
    Timer m_changeNotice;
};
