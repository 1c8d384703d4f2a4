/*
 * Builds one SAMI caption class from a CSS class definition of the header, collects the cues the
 * body gives it, and turns them into a subtitle track. The selector supplies the id. Name, lang
 * (cut at its first hyphen) and SAMIType fill the rest and are matched without regard to case.
 * Each frame ends where the next cue in the list begins, so the order in which cues are added
 * decides the frame ends.
 */
#include "subtitle/SFSamiClass.h"

#include <QRegularExpression>

std::optional<SFSamiClass> SFSamiClass::samiClassFromCssString(const QString &css)
{
    // A null string fails here, while an empty one fails at the selector match below.
    if (css.isNull())
        return std::nullopt;
    SFSamiClass samiClass;
    if (!samiClass.populateContentFromCssString(css))
        return std::nullopt;
    return samiClass;
}

bool SFSamiClass::populateContentFromCssString(const QString &css)
{
    static const QRegularExpression selector(QStringLiteral("\\.([a-zA-Z0-9]+)"));
    // Authors write "lang:en-US;" and "lang: en-US;" alike.
    static const QRegularExpression property(
        QStringLiteral("([a-zA-Z]+)\\s*:\\s*([a-zA-Z-]+)\\s*;"));

    const QRegularExpressionMatch id = selector.match(css);
    if (!id.hasMatch())
        return false;
    m_classId = id.captured(1);

    bool anyProperty = false;
    for (const QRegularExpressionMatch &match : property.globalMatch(css)) {
        anyProperty = true;
        const QString key = match.captured(1);
        const QString value = match.captured(2);
        if (key.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0)
            m_name = value;
        else if (key.compare(QLatin1String("LANG"), Qt::CaseInsensitive) == 0)
            m_lang = value.section(QLatin1Char('-'), 0, 0);
        else if (key.compare(QLatin1String("SAMIType"), Qt::CaseInsensitive) == 0)
            m_type = value;
    }
    // A selector without any "key:value;" pair is rejected, even though m_classId was already set.
    return anyProperty;
}

void SFSamiClass::addText(const QString &text, qint32 timeMs)
{
    m_cues.append(SFSamiFrameData(timeMs, text));
}

std::shared_ptr<SFSubtitleTrack> SFSamiClass::subtitleTrack() const
{
    QList<SFSubtitleFrame> frames;
    qint32 seqId = 0;
    for (qsizetype i = 0; i < m_cues.size(); ++i) {
        const SFSamiFrameData &cue = m_cues.at(i);
        // A clearing cue is skipped here but still serves as the next cue that ends the frame
        // before it.
        if (cue.text().isEmpty())
            continue;
        const double start = cue.timePos() / 1000.0;
        // A cue at 1000 ms followed by one at 3000 ms gives start 1.0 and end 2999 / 1000 computed
        // in float, about 2.999; a last cue at 1000 ms ends at 6.0.
        const double end = i + 1 < m_cues.size()
            ? double(float(m_cues.at(i + 1).timePos() - 1) / 1000.0f)
            : start + 5;
        frames.append(SFSubtitleFrame(++seqId, start, end, frameDataWithString(cue.text())));
    }
    if (frames.isEmpty())
        return nullptr;
    return std::make_shared<SFSubtitleTrack>(std::move(frames), m_lang);
}

SFFrameData SFSamiClass::frameDataWithString(const QString &text)
{
    return SFFrameData(SFAttributedString(text));
}

QString SFSamiClass::description() const
{
    return QStringLiteral("SFSamiClass: {classId: %1, name: %2,lang: %3, type: %4}")
        .arg(m_classId, m_name, m_lang, m_type);
}
