/*
 * Answers questions about version, region and language, and names a working file. All but the
 * version are worked out once and kept until the process ends, so a changed region or language
 * shows only after a restart.
 */
#include "mattecraft/Utils/Settings/AppConstants.h"

#include "QFCommonConst/Conversions.h"
#include "QFCommonTools/QFCommonTools.h"

QString kQFAppShortVersion()
{
    return QFCommonTools::appVersion();
}

bool kQFIsCN()
{
    static const bool isCN = QFCommonTools::isCN();
    return isCN;
}

bool kQFIsZhLanguage()
{
    static const bool isChinese = QFCommonTools::languageCode().toLower() == "zh";
    return isChinese;
}

QString kQFMosaicTempFileName()
{
    // The time is taken at the first call, so later calls name the same file.
    static const QString name = QFCurrentTimeToString() + ".png";
    return name;
}
