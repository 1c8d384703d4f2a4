#pragma once

#include "subtitle/SFSamiFrameData.h"
#include "subtitle/SFSubtitleTrack.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

// One caption class of a SAMI file (in practice one language): what its style header says
// about it, and the cues of the body that name it.
class SFSamiClass {
public:
    // A class from one header definition such as ".ENCC {Name:English; lang:en-US;}", or none
    // when the definition has no selector or no readable property.
    static std::optional<SFSamiClass> samiClassFromCssString(const QString &css);

    bool populateContentFromCssString(const QString &css);
    void addText(const QString &text, qint32 timeMs);

    // The cues as frames: each lasts until just before the next cue of the class, the last one
    // 5 s; cues with empty text only end the cue before them. Null when no frame came out.
    std::shared_ptr<SFSubtitleTrack> subtitleTrack() const;
    static SFFrameData frameDataWithString(const QString &text);

    const QString &classId() const { return m_classId; }
    const QString &name() const { return m_name; }
    const QString &lang() const { return m_lang; }
    const QString &type() const { return m_type; }
    const QList<SFSamiFrameData> &cues() const { return m_cues; }

    QString description() const;

private:
    QString m_classId;
    QString m_name;
    QString m_lang;
    QString m_type;
    QList<SFSamiFrameData> m_cues;
};
