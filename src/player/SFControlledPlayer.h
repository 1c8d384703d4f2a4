#pragma once

class QObject;

// The player side of the playback controls: the commands the controls send. Optional
// operations say through answers*() whether the player takes them; the controls ask first.
class SFControlledPlayer {
public:
    virtual ~SFControlledPlayer() = default;

    virtual void playedBySender(QObject *sender) = 0;
    virtual void stoppedBySender(QObject *sender) = 0;
    virtual void pausedBySender(QObject *sender) = 0;
    virtual void scaledBySender(QObject *sender) = 0;
    virtual void seekTo(double seconds, QObject *sender) = 0;

    virtual bool answersPlayNext() const { return false; }
    virtual void playNext(QObject *sender) { (void)sender; }
    virtual bool answersSetVolume() const { return false; }
    virtual void setVolume(float level, QObject *sender) { (void)level; (void)sender; }
    virtual bool answersSeekCastTo() const { return false; }
    virtual void seekCastTo(double seconds) { (void)seconds; }
};
