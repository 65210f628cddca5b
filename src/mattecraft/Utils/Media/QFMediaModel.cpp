/*
 * Writes durations as minutes and seconds; 59.6 is rounded to 60 first and reads "1:00".
 */
#include "mattecraft/Utils/Media/QFMediaModel.h"

#include <cmath>

QString QFMediaModel::videoTime() const
{
    // A text that was set earlier wins over the asset.
    if (!m_videoTime && asset)
        m_videoTime = durationText(std::llrint(asset->duration));
    return m_videoTime.value_or("");
}

QString durationText(qint64 seconds)
{
    return QString::asprintf(seconds < 60 ? "%02lld:%02lld" : "%lld:%02lld", seconds / 60, seconds % 60);
}
