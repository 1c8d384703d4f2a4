/*
 * Keeps one level for the whole process. setLevel treats NaN as silence and emits levelChanged
 * only when the clamped value differs from the current one.
 */
#include "platform/media/SystemVolume.h"

#include <QtGlobal>

#include <cmath>

SystemVolume &SystemVolume::instance()
{
    static SystemVolume volume;
    return volume;
}

void SystemVolume::setLevel(float level)
{
    const float clamped = std::isnan(level) ? 0.0f : qBound(0.0f, level, 1.0f);
    if (clamped == m_level)
        return;
    m_level = clamped;
    emit levelChanged(clamped);
}
