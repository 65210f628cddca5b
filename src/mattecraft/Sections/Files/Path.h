#pragma once

#include <QUrl>

#include <optional>

struct Bundle;

/// A path in the file system, and what lies there. Nothing reports an error: what cannot be read has 0 bytes.
struct Path {
    struct FileStatus {
        bool exists;
        /// Whatever is no directory, even when nothing is there.
        bool isFile;

        bool operator==(const FileStatus&) const = default;
    };

    static Path documents();
    static Path library();
    static Path caches();
    static Path temporary();
    static Path applicationSupport();
    /// The app's resources, unless the identifier is not the app's.
    static std::optional<Bundle> bundle(const std::optional<QString>& identifier = {});
    /// Such as "2KB", "1.0MB" or "1.0G".
    static QString formatSize(quint64 bytes);

    QUrl url() const { return QUrl::fromLocalFile(string); }
    /// With exactly one "/" between the two.
    Path appending(const QString& component) const;
    QString pathExtension() const;
    /// By the extension alone.
    std::optional<QString> mimeType() const;

    bool exists() const { return fileStatus().exists; }
    FileStatus fileStatus() const;
    void createDirectory() const;
    /// Tags a directory as a cache, which is how backup programs know to skip it.
    void excludeFromBackup() const;

    quint64 size() const { return fileSize() + directorySize(); }
    QString formattedSize() const { return formatSize(size()); }
    /// 0 for a directory.
    quint64 fileSize() const;
    /// Of the files at every depth; 0 for a file.
    quint64 directorySize() const;

    QString string;
};

/// A folder of resources.
struct Bundle {
    /// `name` includes the extension.
    std::optional<Path> resourceFile(const QString& name) const;

    Path root;
};
