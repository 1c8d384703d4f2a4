#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QXmlStreamAttributes;

// Collects, in document order, the text of chosen elements and the values of chosen attributes
// of an XML document into one list; an element's attribute values come before its text.
class ListParser {
public:
    static ListParser parser() { return ListParser(); }

    void addFieldName(const QString &name) { fieldNames << name; }
    void addAttributeName(const QString &name) { attributeNames << name; }
    // False when the document is not well-formed; what was collected before the fault stays.
    bool parseData(const QByteArray &data);
    bool parseString(const QString &text) { return parseData(text.toUtf8()); }

    QStringList list() const { return m_list; }
    int numEntries() const { return int(m_list.size()); }

    QStringList fieldNames;
    QStringList attributeNames;

private:
    void elementStarted(const QString &name, const QXmlStreamAttributes &attributes);
    void charactersFound(const QString &text);
    void elementEnded(const QString &name);

    std::optional<QString> m_activeText;
    QStringList m_list;
};
