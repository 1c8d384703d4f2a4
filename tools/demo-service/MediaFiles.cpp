/*
 * Serves files below the media directory, with optional single byte ranges. serve strips the
 * /media/ prefix, and resolve maps the rest to a canonical file inside the directory. parseRange
 * turns the Range header into whole, part or unsatisfiable. serve then reads the matching bytes
 * and answers 200, 206 or 416, each with Accept-Ranges.
 */
#include "MediaFiles.h"

#include "Router.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

void MediaFiles::addRoutes(Router &router)
{
    router.routePrefix({QStringLiteral("GET")}, QStringLiteral("/media/"),
                       [this](const Request &request) { return serve(request); });
}

QString MediaFiles::resolve(const QString &relativePath) const
{
    // Backslashes and ".." segments are refused before the file system is touched. An empty
    // directory setting serves nothing.
    if (m_directory.isEmpty() || relativePath.isEmpty() || relativePath.contains(QLatin1Char('\\'))
        || relativePath.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return {};
    // Both paths are canonical, so symlinks are followed before the prefix test. A missing file
    // has an empty canonical path and fails it.
    const QString root = QFileInfo(m_directory).canonicalFilePath();
    const QFileInfo file(QDir(root).filePath(relativePath));
    const QString canonical = file.canonicalFilePath();
    // Appending '/' stops a sibling such as "/media2" from passing as inside "/media".
    if (root.isEmpty() || !file.isFile() || !canonical.startsWith(root + QLatin1Char('/')))
        return {};
    return canonical;
}

QByteArray MediaFiles::contentType(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("mp4"))
        return "video/mp4";
    if (suffix == QLatin1String("m3u8"))
        return "application/vnd.apple.mpegurl";
    if (suffix == QLatin1String("ts"))
        return "video/mp2t";
    if (suffix == QLatin1String("srt") || suffix == QLatin1String("smi") || suffix == QLatin1String("sami"))
        return "text/plain";
    return "application/octet-stream";
}

MediaFiles::ByteRange MediaFiles::parseRange(const QByteArray &header, qint64 size)
{
    static const QRegularExpression single(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d*)\\s*-\\s*(\\d*)\\s*$"));
    const QRegularExpressionMatch match = single.match(QString::fromLatin1(header));
    // A header that does not match the single-range form, or has no digits on either side of the
    // dash, asks for the whole file.
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty()))
        return {};
    // Suffix form: "bytes=-200" on a 1000-byte file gives 800 to 999, and a suffix longer than the
    // file gives 0 to 999 as a part.
    if (match.captured(1).isEmpty()) { // the last N bytes
        const qint64 suffix = match.captured(2).toLongLong();
        if (suffix <= 0 || size == 0)
            return {ByteRange::Unsatisfiable};
        return {ByteRange::Part, qMax<qint64>(0, size - suffix), size - 1};
    }
    const qint64 first = match.captured(1).toLongLong();
    // On 1000 bytes, "bytes=500-" gives 500 to 999, "bytes=900-2000" is clipped to 900 to 999, and
    // "bytes=1000-" is unsatisfiable.
    const qint64 last = match.captured(2).isEmpty() ? size - 1 : match.captured(2).toLongLong();
    if (first >= size || last < first)
        return {ByteRange::Unsatisfiable};
    return {ByteRange::Part, first, qMin(last, size - 1)};
}

Reply MediaFiles::serve(const Request &request) const
{
    const QString path = resolve(request.path().mid(QStringLiteral("/media/").size()));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return Reply::text(QStringLiteral("no such media file\n"), 404);
    const qint64 size = file.size();
    const ByteRange range = parseRange(request.header("range"), size);
    Reply reply;
    if (range.kind == ByteRange::Unsatisfiable) {
        reply = Reply::empty(416);
        reply.header("Content-Range", "bytes */" + QByteArray::number(size));
    } else if (range.kind == ByteRange::Part) {
        file.seek(range.first);
        reply = Reply::raw(file.read(range.last - range.first + 1), contentType(path), 206);
        reply.header("Content-Range", QStringLiteral("bytes %1-%2/%3")
                                          .arg(range.first).arg(range.last).arg(size).toLatin1());
    } else {
        reply = Reply::raw(file.readAll(), contentType(path));
    }
    reply.header("Accept-Ranges", "bytes");
    return reply;
}
