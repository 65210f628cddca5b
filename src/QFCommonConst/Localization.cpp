#include "QFCommonConst/Localization.h"

#include "Platform/Core/Strings.h"

QString QFLang(const QString& key)
{
    const QString text = Strings::find("app", key).value_or(key);
    return text.compare(key, Qt::CaseInsensitive) == 0 ? '#' + key + '#' : text;
}

QString QFCurrentLunge()
{
    return Strings::localization() == "zh-Hans" ? "zh_CN" : "en";
}
