/*
 * Implements the player side of the playback controls. Each command it receives is appended by
 * name to commands, and seek targets and volume levels go to their own lists, so tests can compare
 * what the controls sent.
 */
#pragma once

#include "player/SFControlledPlayer.h"

#include <QList>
#include <QString>

// The player end of the controls, recording the commands it receives.
class RecordingPlayer : public SFControlledPlayer {
public:
    QStringList commands;
    QList<double> seeks;
    QList<float> volumes;

    void playedBySender(QObject *) override { commands << QStringLiteral("play"); }
    void stoppedBySender(QObject *) override { commands << QStringLiteral("stop"); }
    void pausedBySender(QObject *) override { commands << QStringLiteral("pause"); }
    void scaledBySender(QObject *) override { commands << QStringLiteral("scale"); }
    void seekTo(double seconds, QObject *) override
    {
        commands << QStringLiteral("seek");
        seeks << seconds;
    }
    bool answersSetVolume() const override { return true; }
    // Volume changes land only in volumes and never in commands, so command lists stay free of
    // volume entries.
    void setVolume(float level, QObject *) override { volumes << level; }
};
