#pragma once

#include <QColor>
#include <QString>

inline constexpr QColor kQFThemeGreen(0x00, 0xCC, 0x8F);
/// Borders and separators of cells.
inline constexpr QColor kQFLineGray(0xD8, 0xD8, 0xD8);

inline constexpr int kQFPhotoGridInset = 16;
inline constexpr int kQFPhotoGridSpacing = 11;
inline constexpr int kQFPhotoGridColumns = 3;

/// The bottom panel of the mark-removal screen, without the bottom inset.
inline constexpr int kQFMosaicPanelHeight = 123;

inline constexpr char QFUserInfoUpdateNotification[] =
    "com.orvantalabs.mattecraft.MatteCraftNotification.UserInfoUpdate";
inline constexpr char QFUserAvatarUpdateNotification[] =
    "com.orvantalabs.mattecraft.MatteCraftNotification.UserAvatarUpdate";

// Each of these keeps the value of its first use.

QString kQFAppShortVersion();
bool kQFIsCN();
bool kQFIsZhLanguage();
/// The mark-removal screen's working picture in the temporary folder.
QString kQFMosaicTempFileName();
