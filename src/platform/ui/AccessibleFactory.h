#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Gives every view of this layer its accessible object (see AccessibleView).
class AccessibleFactory {
public:
    static void install(); // once per process; later calls do nothing

private:
    static QAccessibleInterface *create(const QString &className, QObject *object);
};
