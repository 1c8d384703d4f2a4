#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// One running process per name on the session bus. The first to claim the name keeps it and is
// told (activated) when a later start asks it to come forward; a later start asks and ends.
// The interface is the desktop's own org.freedesktop.Application, so launchers may use it too.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First, // this process holds the name
        Other, // another process holds it and has been asked to come forward
        NoBus, // no session bus: nothing to share, this process runs alone
    };

    // name: a well-known bus name, e.g. "org.example.App".
    explicit SingleInstance(QString name, QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    QString name() const { return m_name; }
    QString objectPath() const;

signals:
    // platformData: what the asking start sent (its activation token, if it had one).
    void activated(const QVariantMap &platformData);

private:
    bool takeName();
    bool askHolder();

    QString m_name;
    bool m_holdsName = false;
};
