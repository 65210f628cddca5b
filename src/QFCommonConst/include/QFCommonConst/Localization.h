#pragma once

#include <QString>

/// The text of a key of the string table "app". An untranslated key comes back as "#key#", so that it stands out.
QString QFLang(const QString& key);

/// "zh_CN" when the app is shown in simplified Chinese, else "en".
QString QFCurrentLunge();
