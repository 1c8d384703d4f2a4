/*
 * Loads subtitle tracks through SFSubtitleParserService and keeps them in an SFMovieSubtitle,
 * stamping each track with the name of the file it came from. The active track is held only
 * weakly, and the frame lookup goes through activeTrack(). addTracks appends tracks and signals
 * tracksChanged, leaving the active choice as it is.
 */
#include "subtitle/SFMovieSubtitle.h"

#include "subtitle/SFSubtitleParserService.h"
#include "subtitle/SFSubtitleTrack.h"

namespace {
// Tracks of two files may share a language; the file name tells them apart in the menu.
SFSubtitleTrackList namedAfter(const QUrl &url, SFSubtitleTrackList tracks)
{
    for (const auto &track : tracks)
        track->setFileName(url.fileName());
    return tracks;
}
} // namespace

SFMovieSubtitle::SFMovieSubtitle(const SFSubtitleTrackList &tracks, QObject *parent)
    : QObject(parent), m_tracks(tracks)
{
}

void SFMovieSubtitle::initWithContentURL(
    const QUrl &url, const QString &languageHint, QObject *context,
    std::function<void(std::unique_ptr<SFMovieSubtitle>)> done)
{
    SFSubtitleParserService::subtitleTracksFromContentURL(
        url, languageHint, context, [done, url](const SFSubtitleTrackList &tracks) {
            // An empty result hands over null rather than a subtitle with no tracks.
            done(tracks.isEmpty() ? nullptr
                                  : std::make_unique<SFMovieSubtitle>(namedAfter(url, tracks)));
        });
}

void SFMovieSubtitle::addTracksFromContentURL(const QUrl &url, const QString &language,
                                              std::function<void(int added)> done)
{
    SFSubtitleParserService::subtitleTracksFromContentURL(
        url, language, this, [this, done, url](const SFSubtitleTrackList &tracks) {
            addTracks(namedAfter(url, tracks));
            // done gets the size of the loaded list even when it is empty and nothing was
            // appended.
            if (done)
                done(int(tracks.size()));
        });
}

void SFMovieSubtitle::addTracks(const SFSubtitleTrackList &tracks)
{
    // No tracksChanged is emitted when there is nothing to add.
    if (tracks.isEmpty())
        return;
    m_tracks.append(tracks);
    emit tracksChanged();
}

void SFMovieSubtitle::setActiveTrackAtIndex(qsizetype index)
{
    if (index >= 0 && index < m_tracks.size())
        m_activeTrack = m_tracks.at(index);
}

const SFFrameData *SFMovieSubtitle::renderDataOfFrameAtTime(double t) const
{
    const SFSubtitleTrack *track = activeTrack();
    // Null until setActiveTrackAtIndex has picked a track, or once the weakly held track is gone.
    if (!track)
        return nullptr;
    const SFSubtitleFrame *frame = track->subtitleFrameForTimestamp(t);
    // The pointer refers to data inside the track's frame, so it is only usable while that track
    // lives.
    return frame ? &frame->data() : nullptr;
}

QString SFMovieSubtitle::description() const
{
    QString text = QStringLiteral("SFMovieSubtitle: { number of track: %1,\n").arg(trackCount());
    for (const auto &track : m_tracks)
        text += track->description();
    return text + QLatin1Char('}');
}
