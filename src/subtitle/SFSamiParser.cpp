/*
 * Parses a SAMI file in two passes. The <head> section's CSS class definitions build an
 * SFSamiHeader. Then each "<sync start=" block of the body is cleaned of file line breaks and
 * &nbsp;, read by libxml2's HTML parser, and its class-tagged paragraphs become cues of the
 * matching class. parseContent and addFrameFromString only add to classes m_samiHeader already
 * holds, so the header has to be read first. Each class with frames then yields one track, in
 * header order.
 */
#include "subtitle/SFSamiParser.h"

#include "subtitle/SFLeadingNumber.h"

#include <QRegularExpression>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>
#include <mutex>

namespace {

// A block begins only where this exact spelling occurs, case aside: one space after "sync" and
// none before '='.
const QLatin1StringView kSyncStart("<sync start=");

// One deleter covers every libxml2 type the file holds, so each XmlPtr is freed with the function
// that matches its type.
struct XmlDeleter {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
    void operator()(xmlXPathContext *context) const { xmlXPathFreeContext(context); }
    void operator()(xmlXPathObject *object) const { xmlXPathFreeObject(object); }
    void operator()(xmlChar *text) const { xmlFree(text); }
};
template<typename T>
using XmlPtr = std::unique_ptr<T, XmlDeleter>;

QString fromXml(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

XmlPtr<xmlChar> property(xmlNode *node, const char *name)
{
    return XmlPtr<xmlChar>(xmlGetProp(node, reinterpret_cast<const xmlChar *>(name)));
}

// The nodes of an XPath query; empty when it yields none.
QList<xmlNode *> evaluate(xmlXPathContext *context, const char *path)
{
    // The result is null when the expression cannot be evaluated, and that also yields an empty
    // list.
    const XmlPtr<xmlXPathObject> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(path), context));
    QList<xmlNode *> nodes;
    if (result && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.append(result->nodesetval->nodeTab[i]);
    }
    return nodes;
}

// The cue time of a block in milliseconds: 0 without a sync element, none when its start is
// missing, negative or beyond 32 bits.
std::optional<qint32> syncTime(xmlXPathContext *context)
{
    const QList<xmlNode *> syncs = evaluate(context, "/html/body/sync");
    if (syncs.isEmpty())
        return 0;
    // Only the first sync element of the block counts.
    const XmlPtr<xmlChar> start = property(syncs.first(), "start");
    if (!start)
        return std::nullopt;
    // Only leading digits are read, so "1000ms" gives 1000, and a value with no digits gives 0.
    const std::optional<qint32> time = SFLeadingNumber::integer(fromXml(start.get()));
    if (!time || *time < 0)
        return std::nullopt;
    return time;
}

} // namespace

SFSamiParser::SFSamiParser()
{
    // libxml2 must be initialised once before threads use it.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

SFSubtitleTrackList SFSamiParser::tracksFromContentString(const QString &content,
                                                          const QString &)
{
    // A header that fails to parse becomes an empty one, which also drops the classes of any
    // earlier call.
    m_samiHeader = samiHeaderFromContent(content).value_or(SFSamiHeader());
    if (m_samiHeader.isEmpty())
        return {};
    parseContent(content);
    SFSubtitleTrackList tracks;
    for (const SFSamiClass &samiClass : m_samiHeader.classes()) {
        if (auto track = samiClass.subtitleTrack())
            tracks.append(std::move(track));
    }
    return tracks;
}

std::optional<SFSamiHeader> SFSamiParser::samiHeaderFromContent(const QString &content)
{
    const qsizetype headStart = content.indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive);
    const qsizetype headEnd = content.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
    if (headStart < 0 || headEnd < 0)
        return std::nullopt;
    // The slice runs from <head> through the end of </head>; a </head> that comes before <head>
    // leaves nothing to slice.
    const qsizetype length = headEnd + qsizetype(qstrlen("</head>")) - headStart;
    if (length <= 0)
        return std::nullopt;
    const QString header = content.sliced(headStart, length);

    // The lazy .*? stops at the first closing brace, and '.' does not match a newline, so a
    // definition has to open and close its braces on one line.
    static const QRegularExpression definition(QStringLiteral("\\.[a-zA-Z0-9]+\\s*\\{.*?\\}"));
    QRegularExpressionMatchIterator matches = definition.globalMatch(header);
    if (!matches.hasNext())
        return std::nullopt;
    SFSamiHeader samiHeader;
    while (matches.hasNext()) {
        if (auto samiClass = SFSamiClass::samiClassFromCssString(matches.next().captured()))
            samiHeader.insert(std::move(*samiClass));
    }
    return samiHeader;
}

void SFSamiParser::parseContent(const QString &content)
{
    qsizetype current = content.indexOf(kSyncStart, 0, Qt::CaseInsensitive);
    while (current >= 0) {
        // Each block runs up to the next sync start; the last one runs to </body>, or to </sami>
        // when there is no </body>.
        const qsizetype next = content.indexOf(kSyncStart, current + 1, Qt::CaseInsensitive);
        qsizetype end = next;
        if (end < 0)
            end = content.indexOf(QLatin1String("</body>"), current, Qt::CaseInsensitive);
        if (end < 0)
            end = content.indexOf(QLatin1String("</sami>"), current, Qt::CaseInsensitive);
        if (end < 0)
            return; // a block the file never closes is dropped
        addFrameFromString(deHtmlize(content.sliced(current, end - current)));
        // A next of -1 ends the loop after the last block.
        current = next;
    }
}

QString SFSamiParser::deHtmlize(const QString &block)
{
    // A line break of the file separates words like a space; only <br> breaks the cue's line.
    static const QRegularExpression fileLineBreak(QStringLiteral("[ \\t]*\\n[ \\t]*"));
    static const QRegularExpression lineBreakTag(QStringLiteral("[ \\t]*<br\\s*/?>[ \\t]*"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString text = block;
    // Carriage returns go first so that \r\n line ends also match fileLineBreak.
    text.remove(QLatin1Char('\r'));
    text.replace(fileLineBreak, QStringLiteral(" "));
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
    // This runs after the file line breaks are joined, so the newline a <br> produces is not
    // turned back into a space.
    text.replace(lineBreakTag, QStringLiteral("\n"));
    return text.trimmed();
}

void SFSamiParser::addFrameFromString(const QString &block)
{
    // Tags, attributes and class names match whatever their case (the HTML parser lower-cases
    // element and attribute names); the cue text keeps the case it was written in.
    const QByteArray utf8 = block.toUtf8();
    // The block is re-encoded as UTF-8 and the parser is told that encoding, so it does not guess
    // one from the bytes; HTML_PARSE_NONET keeps it from loading anything over the network.
    const XmlPtr<xmlDoc> doc(htmlReadMemory(utf8.constData(), int(utf8.size()), nullptr, "UTF-8",
                                            HTML_PARSE_RECOVER | HTML_PARSE_NODEFDTD
                                                | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING
                                                | HTML_PARSE_NONET));
    if (!doc)
        return;
    const XmlPtr<xmlXPathContext> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return;
    const std::optional<qint32> time = syncTime(context.get());
    // A block whose sync start is missing, negative or too large adds no cue to any class.
    if (!time)
        return;
    for (xmlNode *paragraph : evaluate(context.get(), "/html/body/sync/p")) {
        const XmlPtr<xmlChar> classId = property(paragraph, "class");
        // Paragraphs without a class, or with a class the header never defined, are skipped.
        if (!classId)
            continue;
        SFSamiClass *samiClass = m_samiHeader.classForId(fromXml(classId.get()));
        if (!samiClass)
            continue;
        // A paragraph left blank (&nbsp; only) is a clearing cue: it adds no frame but ends the
        // one before it.
        const XmlPtr<xmlChar> content(xmlNodeGetContent(paragraph));
        // Every paragraph of a block gets the same time; a paragraph with no content adds an empty
        // cue, which ends the frame before it.
        samiClass->addText(content ? fromXml(content.get()).trimmed() : QString(), *time);
    }
}
