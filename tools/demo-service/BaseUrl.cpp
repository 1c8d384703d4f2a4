/*
 * Turns catalogue path strings into absolute addresses by putting the stored base in front.
 * expandAll runs expand over the top-level members of one object only; nested objects and arrays
 * come back as they were.
 */
#include "BaseUrl.h"

QJsonValue BaseUrl::expand(const QJsonValue &value) const
{
    if (!value.isString())
        return value;
    const QString text = value.toString();
    if (text.startsWith(QLatin1Char('/')) && !text.startsWith(QLatin1String("//")))
        return m_base + text;
    return value;
}

QJsonObject BaseUrl::expandAll(QJsonObject object) const
{
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = expand(it.value());
    return object;
}
