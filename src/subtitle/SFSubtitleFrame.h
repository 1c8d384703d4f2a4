#pragma once

#include "subtitle/SFFrameData.h"

// One timed subtitle: shown from startTime to endTime, both inclusive, in seconds.
class SFSubtitleFrame {
public:
    SFSubtitleFrame() = default;
    SFSubtitleFrame(qint32 seqId, double startTime, double endTime, SFFrameData data)
        : m_seqId(seqId), m_startTime(startTime), m_endTime(endTime), m_data(std::move(data))
    {
    }

    qint32 seqId() const { return m_seqId; }
    double startTime() const { return m_startTime; }
    double endTime() const { return m_endTime; }
    const SFFrameData &data() const { return m_data; }

    bool containsTime(double t) const { return m_startTime <= t && t <= m_endTime; }

    QString description() const;

private:
    qint32 m_seqId = 0;
    double m_startTime = 0;
    double m_endTime = 0;
    SFFrameData m_data;
};

// Its members are, so a frame list grows by reallocation instead of moving frame by frame.
Q_DECLARE_TYPEINFO(SFSubtitleFrame, Q_RELOCATABLE_TYPE);
