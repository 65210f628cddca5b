#pragma once

#include "Platform/Photos/PhotoAsset.h"

#include <QColor>

#include <functional>

/// One item of a picker's album.
struct Asset {
    PhotoAsset phAsset;
    /// Its position in a picker's grid, which shows the album backwards.
    int index = 0;
    /// It stands for the camera, and is no photo.
    bool isCamera = false;

    bool operator==(const Asset& other) const { return phAsset == other.phAsset; }
};

/// The pictures of the library or of one of its folders. It equals its later versions.
struct Album {
    QString identifier;
    QString name;
    QList<Asset> assets;

    bool operator==(const Album& other) const { return identifier == other.identifier; }
};

/// Where the newest photo lies in a picker, which shows an album's list backwards.
enum class Sort { newestLast, newestFirst };

struct PickerSettings {
    int selectLimit = 9;
    int columnNumber = 4;
    /// On an iPad, as many columns as fit.
    bool autoCalculateColumnNumber = true;
    bool allowUseOriginalImage = false;
    /// With a limit of 1, the picker repeats the tap on its selected photo when a download ends.
    bool selectsOnSingleTap = false;
    bool showsCamera = false;
    Sort orderByDate = Sort::newestLast;
    QColor backgroundColor = Qt::white;
};

/// Asks open pickers to lay themselves out again.
inline constexpr char kContainerSizeDidChange[] = "QFPictureKit.containerSizeDidChange";

/// A picker's options, albums and selection. Fetches complete later, on the main thread.
class PickerManager {
public:
    using AlbumCompletion = std::function<void(const Album&)>;

    explicit PickerManager(const PickerSettings& options = {}) : m_options(options) {}

    const PickerSettings& options() const { return m_options; }

    void fetchCameraRollAlbum(AlbumCompletion completion) const { fetchAlbum({}, std::move(completion)); }
    /// The album as it is now; empty when it has gone.
    void fetchAlbum(const Album& album, AlbumCompletion completion) const;
    /// The camera roll first. Empty albums are among them.
    void fetchAllAlbums(std::function<void(const QList<Album>&)> completion) const;

    /// In the order of their selection.
    const QList<Asset>& selectedAssets() const { return m_selectedAssets; }
    bool isSelected(const Asset& asset) const { return m_selectedAssets.contains(asset); }
    bool isUpToLimit() const { return m_selectedAssets.size() >= m_options.selectLimit; }
    void addSelectedAsset(const Asset& asset);
    void removeSelectedAsset(const Asset& asset) { m_selectedAssets.removeOne(asset); }
    void removeAllSelectedAsset() { m_selectedAssets.clear(); }

    /// Whether the user has asked for full-size pictures.
    bool useOriginalImage = false;

private:
    const PickerSettings m_options;
    QList<Asset> m_selectedAssets;
};
