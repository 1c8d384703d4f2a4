/*
 * Formats a frame for logs, e.g. "{3, (1.500, 4.250), …}".
 */
#include "subtitle/SFSubtitleFrame.h"

QString SFSubtitleFrame::description() const
{
    return QString::asprintf("{%d, (%.3f, %.3f), ", m_seqId, m_startTime, m_endTime)
        + m_data.description() + QLatin1Char('}');
}
