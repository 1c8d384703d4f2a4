#include "subtitle/SFSrtParser.h"

#include "subtitle/SFLeadingNumber.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

namespace {

// Cuts the next line off the front of text; false when there is none left.
bool takeLine(QByteArrayView &text, QByteArrayView *line)
{
    if (text.isNull())
        return false;
    const qsizetype newline = text.indexOf('\n');
    if (newline < 0) {
        *line = text;
        text = QByteArrayView();
    } else {
        *line = text.first(newline);
        text = text.sliced(newline + 1);
        if (text.isNull())
            text = QByteArrayView("");
    }
    return true;
}

// A short line as UTF-16, on the stack when it is ASCII, for the number and time readers.
class Utf16Line {
public:
    explicit Utf16Line(QByteArrayView utf8)
    {
        for (const char c : utf8) {
            if (uchar(c) >= 0x80) {
                m_decoded = QString::fromUtf8(utf8);
                return;
            }
        }
        m_ascii.resize(utf8.size());
        std::copy(utf8.begin(), utf8.end(), m_ascii.begin());
    }
    operator QStringView() const
    {
        return m_decoded.isNull() ? QStringView(m_ascii.constData(), m_ascii.size())
                                  : QStringView(m_decoded);
    }

private:
    QVarLengthArray<char16_t, 64> m_ascii;
    QString m_decoded;
};

// The lines of text without the empty ones, joined by line ends.
QByteArray joinLines(QByteArrayView text)
{
    QByteArray joined;
    QByteArrayView line;
    while (takeLine(text, &line)) {
        if (line.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += '\n';
        joined += line;
    }
    return joined;
}

const std::shared_ptr<const SFTextAttributes> &srtStyle()
{
    static const auto style = std::make_shared<const SFTextAttributes>(SFTextAttributes{
        QStringLiteral("Helvetica-Bold"), 18, QColor(0, 255, 0), 5, QColor(128, 128, 128),
        QPointF(0, 3)});
    return style;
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

// The text lines of a block without the empty ones, joined by line ends. When no empty line
// stands between two others that is one range of the buffer, shared instead of copied.
SFAttributedString textOf(const QByteArray &buffer, QByteArrayView text)
{
    while (text.startsWith('\n'))
        text = text.sliced(1);
    while (text.endsWith('\n'))
        text.chop(1);
    if (text.contains("\n\n")) {
        const QByteArray joined = joinLines(text);
        return SFAttributedString(joined, 0, joined.size(), srtStyle());
    }
    const qsizetype offset = text.isEmpty() ? 0 : text.data() - buffer.constData();
    return SFAttributedString(buffer, offset, text.size(), srtStyle());
}

} // namespace

SFSubtitleTrackList SFSrtParser::tracksFromContentString(const QString &content,
                                                         const QString &preferLanguage)
{
    return tracksFromUtf8(content.toUtf8(), preferLanguage);
}

SFSubtitleTrackList SFSrtParser::tracksFromUtf8(QByteArray text, const QString &preferLanguage)
{
    if (text.contains('\r'))
        text.truncate(std::remove(text.begin(), text.end(), '\r') - text.begin());

    const QByteArrayView all(text);
    QList<SFSubtitleFrame> frames;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype blankLine = all.indexOf("\n\n", pos);
        const qsizetype end = blankLine < 0 ? all.size() : blankLine;
        if (auto frame = frameFromBlock(text, all.sliced(pos, end - pos)))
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
    const QByteArray utf8 = block.toUtf8();
    return frameFromBlock(utf8, utf8);
}

std::optional<SFSubtitleFrame> SFSrtParser::frameFromBlock(const QByteArray &buffer,
                                                           QByteArrayView block)
{
    // Files that put more than one blank line between blocks leave the extra line ends at the
    // front of the next block.
    while (block.startsWith('\n'))
        block = block.sliced(1);

    QByteArrayView numberLine, timeLine;
    if (!takeLine(block, &numberLine) || !takeLine(block, &timeLine))
        return std::nullopt;

    // Whatever follows the end time (display coordinates) and however wide the spacing, the
    // first field is the start and the third the end.
    const Utf16Line timeText(timeLine);
    const auto fields = leadingFields(timeText, 3);
    if (fields.size() < 3)
        return std::nullopt;
    const double startTime = parseTime(fields[0]);
    if (startTime < 0)
        return std::nullopt;
    const double endTime = parseTime(fields[2]);
    if (endTime < 0)
        return std::nullopt;

    const qint32 seqId = SFLeadingNumber::integer(Utf16Line(numberLine)).value_or(0);
    return SFSubtitleFrame(seqId, startTime, endTime, SFFrameData(textOf(buffer, block)));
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
    return SFFrameData(SFAttributedString(text, srtStyle()));
}
