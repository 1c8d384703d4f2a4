#include "subtitle/SFSrtParser.h"

#include "subtitle/SFLeadingNumber.h"

#include <QVarLengthArray>
#include <cmath>

namespace {

// Cuts the next line off the front of text; false when there is none left.
bool takeLine(QStringView &text, QStringView *line)
{
    if (text.isNull())
        return false;
    const qsizetype newline = text.indexOf(QLatin1Char('\n'));
    if (newline < 0) {
        *line = text;
        text = QStringView();
    } else {
        *line = text.first(newline);
        text = text.sliced(newline + 1);
        if (text.isNull())
            text = QStringView(u"");
    }
    return true;
}

// The first `count` white-space separated fields of a line.
QVarLengthArray<QStringView, 3> leadingFields(QStringView line, qsizetype count)
{
    QVarLengthArray<QStringView, 3> fields;
    qsizetype i = 0;
    while (fields.size() < count) {
        while (i < line.size() && line[i].isSpace())
            ++i;
        if (i == line.size())
            break;
        const qsizetype begin = i;
        while (i < line.size() && !line[i].isSpace())
            ++i;
        fields.append(line.sliced(begin, i - begin));
    }
    return fields;
}

} // namespace

SFSubtitleTrackList SFSrtParser::tracksFromContentString(const QString &content,
                                                         const QString &preferLanguage)
{
    QString text = content;
    if (text.contains(QLatin1Char('\r')))
        text.remove(QLatin1Char('\r'));

    QList<SFSubtitleFrame> frames;
    const QStringView all(text);
    qsizetype pos = 0;
    for (;;) {
        const qsizetype blankLine = all.indexOf(u"\n\n", pos);
        const qsizetype end = blankLine < 0 ? all.size() : blankLine;
        if (auto frame = makeSubtitleFrameFromSRTString(all.sliced(pos, end - pos)))
            frames.append(std::move(*frame));
        if (blankLine < 0)
            break;
        pos = blankLine + 2;
    }
    if (frames.isEmpty())
        return {};
    return {std::make_shared<SFSubtitleTrack>(std::move(frames), preferLanguage)};
}

std::optional<SFSubtitleFrame> SFSrtParser::makeSubtitleFrameFromSRTString(QStringView block)
{
    // Files that put more than one blank line between blocks leave the extra line ends at the
    // front of the next block.
    while (block.startsWith(QLatin1Char('\n')))
        block = block.sliced(1);

    QStringView numberLine, timeLine;
    if (!takeLine(block, &numberLine) || !takeLine(block, &timeLine))
        return std::nullopt;

    // Whatever follows the end time (display coordinates) and however wide the spacing, the
    // first field is the start and the third the end.
    const auto fields = leadingFields(timeLine, 3);
    if (fields.size() < 3)
        return std::nullopt;
    const double startTime = parseTime(fields[0]);
    if (startTime < 0)
        return std::nullopt;
    const double endTime = parseTime(fields[2]);
    if (endTime < 0)
        return std::nullopt;

    QString text;
    QStringView line;
    while (takeLine(block, &line)) {
        if (line.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += line;
    }
    const qint32 seqId = SFLeadingNumber::integer(numberLine).value_or(0);
    return SFSubtitleFrame(seqId, startTime, endTime, frameDataWithString(text));
}

double SFSrtParser::parseTime(QStringView time)
{
    const qsizetype first = time.indexOf(QLatin1Char(':'));
    if (first < 0)
        return -1;
    const qsizetype second = time.indexOf(QLatin1Char(':'), first + 1);
    if (second < 0 || time.indexOf(QLatin1Char(':'), second + 1) >= 0)
        return -1;

    const double hours = SFLeadingNumber::real(time.first(first));
    const double minutes = SFLeadingNumber::real(time.sliced(first + 1, second - first - 1));
    QVarLengthArray<QChar, 16> secondsText(time.size() - second - 1);
    for (qsizetype i = second + 1; i < time.size(); ++i)
        secondsText[i - second - 1] = time[i] == QLatin1Char(',') ? QLatin1Char('.') : time[i];
    const double seconds
        = SFLeadingNumber::real(QStringView(secondsText.data(), secondsText.size()));

    const double result = seconds + 60 * minutes + 3600 * hours;
    // A time too large for a double is no time at all.
    return std::isfinite(result) ? result : -1;
}

SFFrameData SFSrtParser::frameDataWithString(const QString &text)
{
    static const auto srtStyle = std::make_shared<const SFTextAttributes>(SFTextAttributes{
        QStringLiteral("Helvetica-Bold"), 18, QColor(0, 255, 0), 5, QColor(128, 128, 128),
        QPointF(0, 3)});
    return SFFrameData(SFAttributedString(text, srtStyle));
}
