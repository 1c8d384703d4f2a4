#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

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
    void endObject();
    void flush();

private:
    void key(const char *name);

    FILE *m_out;
    QByteArray m_buffer;
    bool m_firstField = true;
};
