#pragma once

#include "Reply.h"
#include "Request.h"

#include <QString>


class Router;

// Serves the files of the media directory under /media/ (MP4 clips, the HLS playlist and its
// segments) with single byte-range requests: 206 with Content-Range, 416 when the range lies
// beyond the file, Accept-Ranges on every answer.
class MediaFiles {
public:
    explicit MediaFiles(QString directory) : m_directory(std::move(directory)) {}
    void addRoutes(Router &router);

    struct ByteRange {
        enum Kind { Whole, Part, Unsatisfiable } kind = Whole;
        qint64 first = 0;
        qint64 last = 0; // inclusive
    };
    // The range a "Range" header value asks of a file of size bytes. An empty header or one
    // that is not a single byte range asks for the whole file.
    static ByteRange parseRange(const QByteArray &header, qint64 size);

private:
    Reply serve(const Request &request) const;
    QString resolve(const QString &relativePath) const;
    static QByteArray contentType(const QString &fileName);

    QString m_directory;
};
