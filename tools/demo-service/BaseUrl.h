#pragma once

#include <QJsonObject>
#include <QString>

// The address clients reach this instance at ("http://127.0.0.1:PORT"). Catalogue values that
// are paths ("/media/clip1.mp4") become absolute addresses when they are answered.
class BaseUrl {
public:
    void set(const QString &base) { m_base = base; }
    QString toString() const { return m_base; }
    QString to(const QString &path) const { return m_base + path; }
    // A string that starts with one "/" gets the base put in front; anything else stays.
    QJsonValue expand(const QJsonValue &value) const;
    // expand() applied to every member of object.
    QJsonObject expandAll(QJsonObject object) const;

private:
    QString m_base;
};
