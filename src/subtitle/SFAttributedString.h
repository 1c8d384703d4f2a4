#pragma once

#include "subtitle/SFTextAttributes.h"

#include <QByteArray>
#include <QString>
#include <memory>

// A string with one set of attributes over its whole length, or none (plain text).
// Attributes are shared: every frame of an SRT track points at the same set.
//
// The text is kept as UTF-8, usually as a range of a buffer that all frames of a file share, so
// a subtitle of a few hundred thousand frames costs no allocation per frame; string() builds
// the QString when it is drawn.
class SFAttributedString {
public:
    SFAttributedString() = default;
    explicit SFAttributedString(const QString &string,
                                std::shared_ptr<const SFTextAttributes> attributes = {})
        : m_buffer(string.toUtf8()), m_length(m_buffer.size()), m_attributes(std::move(attributes))
    {
    }
    // The UTF-8 text at [offset, offset + length) of buffer, which it keeps alive.
    SFAttributedString(QByteArray buffer, qsizetype offset, qsizetype length,
                       std::shared_ptr<const SFTextAttributes> attributes = {})
        : m_buffer(std::move(buffer)), m_offset(offset), m_length(length),
          m_attributes(std::move(attributes))
    {
    }

    QString string() const { return QString::fromUtf8(utf8()); }
    QByteArrayView utf8() const { return QByteArrayView(m_buffer).sliced(m_offset, m_length); }
    const SFTextAttributes *attributes() const { return m_attributes.get(); }

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    qsizetype m_length = 0;
    std::shared_ptr<const SFTextAttributes> m_attributes;
};
