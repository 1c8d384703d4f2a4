#pragma once

#include "subtitle/SFSubtitleParser.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

// The loaded subtitle of a movie: its tracks in load order and the one being drawn.
class SFMovieSubtitle : public QObject {
    Q_OBJECT
public:
    // initWithTracks: no track is active yet.
    explicit SFMovieSubtitle(const SFSubtitleTrackList &tracks, QObject *parent = nullptr);

    // initWithContentURL:languageHint: loads the file in the background and hands over a
    // subtitle, or null when the file gave no track, on the main thread while `context` lives.
    static void initWithContentURL(const QUrl &url, const QString &languageHint,
                                   QObject *context,
                                   std::function<void(std::unique_ptr<SFMovieSubtitle>)> done);
    // Appends the file's tracks when it has any; the active track stays. `done` gets the number
    // of tracks added.
    void addTracksFromContentURL(const QUrl &url, const QString &language,
                                 std::function<void(int added)> done = {});
    void addTracks(const SFSubtitleTrackList &tracks);

    // Out-of-range indexes leave the active track as it is.
    void setActiveTrackAtIndex(qsizetype index);
    int trackCount() const { return int(m_tracks.size()); }
    const SFSubtitleTrackList &subtitleTracks() const { return m_tracks; }
    SFSubtitleTrack *activeTrack() const { return m_activeTrack.lock().get(); }

    // The data of the active track's frame for t, or null.
    const SFFrameData *renderDataOfFrameAtTime(double t) const;

    QString description() const;

signals:
    void tracksChanged();

private:
    SFSubtitleTrackList m_tracks;
    std::weak_ptr<SFSubtitleTrack> m_activeTrack;
};
