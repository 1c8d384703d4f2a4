#include "JsonLineWriter.h"

#include <charconv>
#include <cmath>

namespace {
constexpr qsizetype kFlushSize = 1 << 20;
}

JsonLineWriter &JsonLineWriter::beginObject()
{
    m_buffer.append('{');
    m_firstField = true;
    return *this;
}

void JsonLineWriter::key(const char *name)
{
    if (!m_firstField)
        m_buffer.append(',');
    m_firstField = false;
    m_buffer.append('"').append(name).append("\":");
}

JsonLineWriter &JsonLineWriter::field(const char *name, qint64 value)
{
    key(name);
    m_buffer.append(QByteArray::number(value));
    return *this;
}

JsonLineWriter &JsonLineWriter::field(const char *name, double value)
{
    key(name);
    if (!std::isfinite(value)) { // JSON has no infinity
        m_buffer.append("null");
        return *this;
    }
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, result.ptr - digits);
    return *this;
}

JsonLineWriter &JsonLineWriter::field(const char *name, const QString &value)
{
    key(name);
    m_buffer.append('"');
    static const char hex[] = "0123456789abcdef";
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '"': m_buffer.append("\\\""); break;
        case '\\': m_buffer.append("\\\\"); break;
        case '\n': m_buffer.append("\\n"); break;
        case '\r': m_buffer.append("\\r"); break;
        case '\t': m_buffer.append("\\t"); break;
        default:
            if (uchar(c) < 0x20)
                m_buffer.append("\\u00").append(hex[uchar(c) >> 4]).append(hex[uchar(c) & 15]);
            else
                m_buffer.append(c);
        }
    }
    m_buffer.append('"');
    return *this;
}

void JsonLineWriter::endObject()
{
    m_buffer.append("}\n");
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void JsonLineWriter::flush()
{
    if (!m_buffer.isEmpty())
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_out);
    std::fflush(m_out);
    m_buffer.clear();
}
