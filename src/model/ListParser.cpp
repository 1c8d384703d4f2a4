/*
 * Runs a pull XML reader over the document and hands each start tag, text run and end tag to three
 * handlers that share one pending text buffer. A start tag opens the buffer only for a chosen
 * field name, text runs append to it, and the field's end tag moves it into the list.
 */
#include "model/ListParser.h"

#include <QXmlStreamReader>

bool ListParser::parseData(const QByteArray &data)
{
    QXmlStreamReader reader(data);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            elementStarted(reader.name().toString(), reader.attributes());
            break;
        case QXmlStreamReader::Characters:
            charactersFound(reader.text().toString());
            break;
        case QXmlStreamReader::EndElement:
            elementEnded(reader.name().toString());
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

void ListParser::elementStarted(const QString &name, const QXmlStreamAttributes &attributes)
{
    // Any start tag closes the buffer, so a field with a child element yields nothing: in
    // <f>a<c/>b</f>, the tag c drops "a", and "b" finds no buffer.
    m_activeText.reset();
    if (fieldNames.contains(name))
        m_activeText = QString();
    // Attribute names are checked in reverse of the order they were added: with "a" added before
    // "b", b's value is listed first.
    for (auto it = attributeNames.crbegin(); it != attributeNames.crend(); ++it) {
        if (attributes.hasAttribute(*it))
            m_list << attributes.value(*it).toString();
    }
}

void ListParser::charactersFound(const QString &text)
{
    if (m_activeText)
        m_activeText->append(text);
}

void ListParser::elementEnded(const QString &name)
{
    if (fieldNames.contains(name) && m_activeText) {
        m_list << *m_activeText;
        m_activeText.reset();
    }
}
