/*
 * Reads query items and urlencoded form fields, parsing the url or body anew on each call.
 */
#include "Request.h"

QString Request::target() const
{
    QString text = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        text += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return text;
}

bool Request::hasParam(const QString &name) const
{
    return QUrlQuery(url).hasQueryItem(name);
}

QString Request::param(const QString &name) const
{
    return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded);
}

QString Request::formValue(const QString &name) const
{
    QByteArray form = body;
    // Form encoding writes a space as "+", which QUrlQuery keeps as a plus, so "a+b" must first
    // become "a b".
    form.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(form)).queryItemValue(name, QUrl::FullyDecoded);
}
