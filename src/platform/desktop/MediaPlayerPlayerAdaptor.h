/*
 * Declares the MPRIS Player interface adaptor. Its Qt properties are what the bus reads under the
 * interface's property names, and its slots are the interface's methods. Rate, MinimumRate and
 * MaximumRate all read 1.0 and rate writes are dropped, so clients see one fixed speed. CanPlay
 * and CanPause share hasTrack, and CanControl is constantly true. PropertiesChanged is not sent
 * from here: MediaPlayerService sends it itself.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

class MediaPlayerService;

// org.mpris.MediaPlayer2.Player: the state of what plays and the commands for it. Commands
// without controls (or without an item) do nothing, as the interface asks.
class MediaPlayerPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ hasTrack)
    Q_PROPERTY(bool CanPause READ hasTrack)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MediaPlayerPlayerAdaptor(MediaPlayerService *service);

    QString playbackStatus() const;
    double rate() const { return 1.0; }
    void setRate(double) {} // one speed only
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double level);
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool hasTrack() const;
    bool canSeek() const;
    bool canControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    void OpenUri(const QString &uri);

signals:
    // New position in microseconds after a jump, relayed from MediaPlayerService::seeked.
    void Seeked(qlonglong position);

private:
    MediaPlayerService *m_service;
};
