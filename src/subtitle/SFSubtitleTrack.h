#pragma once

#include "subtitle/SFSubtitleFrame.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

class SFFrameLookupIndex;

// The frames of one language, in the order the parser produced them.
class SFSubtitleTrack {
public:
    // initWithFrames:language:startTime: and its shorter forms. A null language stores none.
    explicit SFSubtitleTrack(QList<SFSubtitleFrame> frames = {}, const QString &language = {},
                             double startTime = 0);
    ~SFSubtitleTrack();
    SFSubtitleTrack(const SFSubtitleTrack &) = delete;
    SFSubtitleTrack &operator=(const SFSubtitleTrack &) = delete;

    // The first frame in list order with startTime <= t <= endTime, or null. startOffset is
    // not applied.
    const SFSubtitleFrame *subtitleFrameForTimestamp(double t) const;

    const QList<SFSubtitleFrame> &subtitleFrames() const { return m_frames; }
    void setSubtitleFrames(QList<SFSubtitleFrame> frames);
    void addSubtitleFrame(SFSubtitleFrame frame);

    const QVariantMap &trackInfo() const { return m_trackInfo; }
    void setTrackInfo(const QVariantMap &trackInfo) { m_trackInfo = trackInfo; }
    double startOffset() const { return m_startOffset; }
    void setStartOffset(double startOffset) { m_startOffset = startOffset; }
    QString languageCode() const;
    void setLanguageCode(const QString &languageCode);
    // The name of the file the track was loaded from, under "fileName"; empty when unknown.
    QString fileName() const;
    void setFileName(const QString &fileName);

    // Builds the lookup index now rather than at the first lookup, e.g. on a loader thread.
    void buildLookupIndex() const;

    QString description() const;

private:
    QList<SFSubtitleFrame> m_frames;
    QVariantMap m_trackInfo;
    double m_startOffset;
    mutable std::unique_ptr<SFFrameLookupIndex> m_index; // dropped whenever the frames change
};
