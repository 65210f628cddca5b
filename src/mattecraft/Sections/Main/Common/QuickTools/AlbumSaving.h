#pragma once

#include "Platform/UI/Screen.h"

/// One picture on its way into the album.
struct AlbumPicture {
    /// Yields the file's content. It runs in the background, so it captures values only.
    std::function<QByteArray()> encode;
    /// Runs once the file is written, unless the screen is gone.
    Action didSave;
};

/// Has the user log in if need be, writes the pictures in order, and shows the outcome: a sheet that offers the way
/// home, or a toast at the first picture that fails. The writing goes on when the user leaves, so `didSaveAll`
/// may run after `screen` is gone. A call is ignored while an earlier one for the same screen is writing.
void saveToAlbum(Screen& screen, const QList<AlbumPicture>& pictures, Action didSaveAll = {});

/// Whether some of the picture is see-through. Any thread may call it.
bool isSeeThrough(const QImage& picture);

/// A JPEG at full quality, or a PNG when some of the picture is see-through. Any thread may call it.
QByteArray albumFile(const QImage& picture);

/// Puts a filled button named "save" at the right of the screen's bar. It starts out disabled.
Button* addSaveItem(Screen& screen, const QString& title, Action onTap);
