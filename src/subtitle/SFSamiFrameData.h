#pragma once

#include <QString>

// One raw SAMI cue: its start in milliseconds and its cleaned text (empty for a clearing cue).
class SFSamiFrameData {
public:
    SFSamiFrameData(qint32 timePos, QString text) : m_timePos(timePos), m_text(std::move(text)) {}

    qint32 timePos() const { return m_timePos; }
    const QString &text() const { return m_text; }

    QString description() const
    {
        return QStringLiteral("{%1, %2}").arg(m_timePos).arg(m_text);
    }

private:
    qint32 m_timePos;
    QString m_text;
};
