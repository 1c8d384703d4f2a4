/*
 * Keeps a track's frames, its metadata map and a start offset. Lookups by time go through an index
 * built lazily from the frames and dropped whenever they change, so the next lookup builds it
 * again. Language and file name are entries of the track info map.
 */
#include "subtitle/SFSubtitleTrack.h"

#include "subtitle/SFFrameLookupIndex.h"

#include <QDebug>

namespace {
const QString kLanguageKey = QStringLiteral("language");
const QString kFileNameKey = QStringLiteral("fileName");
}

SFSubtitleTrack::SFSubtitleTrack(QList<SFSubtitleFrame> frames, const QString &language,
                                 double startTime)
    : m_frames(std::move(frames)), m_startOffset(startTime)
{
    // Goes through the setter, so a null language leaves no "language" entry instead of storing a
    // null string.
    setLanguageCode(language);
}

SFSubtitleTrack::~SFSubtitleTrack() = default;

const SFSubtitleFrame *SFSubtitleTrack::subtitleFrameForTimestamp(double t) const
{
    // Builds the index on the first lookup after construction or after the frames changed. A
    // negative index from it means no frame covers t.
    buildLookupIndex();
    const qsizetype i = m_index->frameIndexForTime(t);
    return i < 0 ? nullptr : &m_frames.at(i);
}

void SFSubtitleTrack::setSubtitleFrames(QList<SFSubtitleFrame> frames)
{
    m_frames = std::move(frames);
    // The index was built from the old frames. Resetting it makes the next lookup build a new one.
    m_index.reset();
}

void SFSubtitleTrack::addSubtitleFrame(SFSubtitleFrame frame)
{
    m_frames.append(std::move(frame));
    m_index.reset();
}

QString SFSubtitleTrack::languageCode() const
{
    return m_trackInfo.value(kLanguageKey).toString();
}

void SFSubtitleTrack::setLanguageCode(const QString &languageCode)
{
    // Only a null string removes the key. An empty but non-null string is stored as it is.
    if (languageCode.isNull())
        m_trackInfo.remove(kLanguageKey);
    else
        m_trackInfo.insert(kLanguageKey, languageCode);
}

QString SFSubtitleTrack::fileName() const
{
    return m_trackInfo.value(kFileNameKey).toString();
}

void SFSubtitleTrack::setFileName(const QString &fileName)
{
    m_trackInfo.insert(kFileNameKey, fileName);
}

void SFSubtitleTrack::buildLookupIndex() const
{
    if (!m_index)
        m_index = std::make_unique<SFFrameLookupIndex>(m_frames);
}

QString SFSubtitleTrack::description() const
{
    QString info;
    // QDebug writes the map's contents into info; nospace keeps it from inserting spaces between
    // streamed items.
    QDebug(&info).nospace() << m_trackInfo;
    return QStringLiteral("SFSubtitleTrack:{trackInfo: %1}").arg(info);
}
