#pragma once

#include "Platform/UI/Screen.h"

/// One picture on its way into the album.
struct AlbumPicture {
    /// Yields the file's content. It runs in the background, so it captures values only.
    std::function<QByteArray()> encode;
    /// Runs once the file is written.
    Action didSave;
};

/// Has the user log in if need be, writes the pictures in order, and shows the outcome: a sheet that offers the way
/// home, or a toast at the first picture that fails. Nothing is called back once `screen` is gone.
void saveToAlbum(Screen& screen, const QList<AlbumPicture>& pictures, Action didSaveAll = {});

/// Puts a filled button named "save" at the right of the screen's bar. It starts out disabled.
Button* addSaveItem(Screen& screen, const QString& title, Action onTap);
