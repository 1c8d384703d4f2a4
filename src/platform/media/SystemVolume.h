#pragma once

#include <QObject>

// The application's playback volume, 0…1, shared by every movie player so that a new player
// starts at the level the viewer chose last.
class SystemVolume : public QObject {
    Q_OBJECT
public:
    static SystemVolume &instance();

    float level() const { return m_level; }
    // Clamps to 0…1.
    void setLevel(float level);

signals:
    void levelChanged(float level);

private:
    SystemVolume() = default;
    float m_level = 1.0f;
};
