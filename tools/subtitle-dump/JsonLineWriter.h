#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>

// Writes JSON objects, one per line, through a large buffer: a subtitle of a few hundred
// thousand frames must not cost a system call per line.
class JsonLineWriter {
public:
    explicit JsonLineWriter(FILE *out);
    ~JsonLineWriter() { flush(); }

    JsonLineWriter &beginObject();
    JsonLineWriter &field(const char *name, qint64 value);
    JsonLineWriter &field(const char *name, double value);
    JsonLineWriter &field(const char *name, const QString &value);
    JsonLineWriter &field(const char *name, QByteArrayView utf8);
    void endObject();
    void flush();

private:
    void key(const char *name);

    FILE *m_out;
    std::string m_buffer; // appends small pieces more cheaply than a QByteArray
    bool m_firstField = true;
};
