/*
 * Builds JSON lines in a std::string and writes them to the FILE in large blocks. A caller opens
 * each object with beginObject, adds fields, and closes it with endObject, which adds the newline
 * and flushes once the buffer reaches 1 MiB. The destructor also flushes. m_firstField, reset by
 * beginObject, tells key() whether a comma goes before the next name. Field names are copied as
 * given; only string values are escaped.
 */
#include "JsonLineWriter.h"

#include <charconv>
#include <cmath>

namespace {
// This is the flush threshold. The constructor reserves 4096 bytes beyond it so the line that
// crosses the threshold usually fits without a reallocation.
constexpr std::size_t kFlushSize = 1 << 20;
}

JsonLineWriter::JsonLineWriter(FILE *out) : m_out(out)
{
    m_buffer.reserve(kFlushSize + 4096);
}

JsonLineWriter &JsonLineWriter::beginObject()
{
    m_buffer += '{';
    m_firstField = true;
    return *this;
}

void JsonLineWriter::key(const char *name)
{
    if (!m_firstField)
        m_buffer += ',';
    m_firstField = false;
    m_buffer += '"';
    m_buffer += name;
    m_buffer += "\":";
}

JsonLineWriter &JsonLineWriter::field(const char *name, qint64 value)
{
    key(name);
    char digits[24];
    // Any qint64 takes at most 20 characters in decimal, including the sign, so a 24-byte buffer
    // cannot make to_chars fail.
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, result.ptr - digits);
    return *this;
}

JsonLineWriter &JsonLineWriter::field(const char *name, double value)
{
    key(name);
    if (!std::isfinite(value)) { // JSON has no infinity
        m_buffer += "null";
        return *this;
    }
    char digits[32];
    // With no format argument, to_chars writes the shortest text that reads back to the same
    // double; for example, 1.5 becomes "1.5".
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, result.ptr - digits);
    return *this;
}

JsonLineWriter &JsonLineWriter::field(const char *name, const QString &value)
{
    // The UTF-8 temporary lives until the end of the full expression, so the view stays valid for
    // the whole call.
    return field(name, QByteArrayView(value.toUtf8()));
}

JsonLineWriter &JsonLineWriter::field(const char *name, QByteArrayView utf8)
{
    key(name);
    m_buffer += '"';
    const char *run = utf8.data();
    const char *const end = run + utf8.size();
    // Plain bytes are copied in runs; only quotes, backslashes and control bytes are escaped.
    for (const char *p = run; p != end; ++p) {
        const uchar c = uchar(*p);
        // Bytes from 0x20 up, including UTF-8 multi-byte sequences, pass unchanged. For example,
        // a"b copies "a", writes \" and leaves "b" for the final append.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        m_buffer.append(run, p - run);
        run = p + 1;
        switch (c) {
        case '"': m_buffer.append("\\\"", 2); break;
        case '\\': m_buffer.append("\\\\", 2); break;
        case '\n': m_buffer.append("\\n", 2); break;
        case '\r': m_buffer.append("\\r", 2); break;
        case '\t': m_buffer.append("\\t", 2); break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            m_buffer.append(escaped, sizeof escaped);
        }
        }
    }
    // Copies the run after the last escaped byte, or the whole value if nothing needed escaping.
    m_buffer.append(run, end - run);
    m_buffer += '"';
    return *this;
}

void JsonLineWriter::endObject()
{
    m_buffer += "}\n";
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void JsonLineWriter::flush()
{
    if (!m_buffer.empty())
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_out);
    // fflush also empties the FILE's own buffer, so the lines have reached the stream when flush
    // returns.
    std::fflush(m_out);
    m_buffer.clear(); // keeps the capacity
}
