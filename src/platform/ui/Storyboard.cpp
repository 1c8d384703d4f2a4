/*
 * Builds screens from one process-wide table that maps a storyboard name and an identifier to a
 * factory. Modules fill the table with registerFactory or registerClass before any screen is asked
 * for. instantiateViewControllerWithIdentifier looks up the joined key, calls the factory, and
 * stamps any non-null result with its origin before awakeFromStoryboard.
 */
#include "platform/ui/Storyboard.h"

#include "platform/foundation/Log.h"

#include <QHash>

namespace {
// A function-local static is built on first use, so registration works whatever order start-up
// code runs in.
QHash<QString, Storyboard::Factory> &factories()
{
    static QHash<QString, Storyboard::Factory> map;
    return map;
}
QString key(const QString &storyboard, const QString &identifier)
{
    // The newline keeps ("ab","c") and ("a","bc") apart, as long as neither part holds a newline.
    return storyboard + QLatin1Char('\n') + identifier;
}
} // namespace

ViewControllerPtr Storyboard::instantiateViewControllerWithIdentifier(const QString &identifier) const
{
    const Factory factory = factories().value(key(m_name, identifier));
    if (!factory) {
        qCWarning(lcUi) << "storyboard" << m_name << "has no screen" << identifier;
        return nullptr;
    }
    // A factory may return null; that is passed on without a log line.
    ViewControllerPtr controller = factory();
    if (controller) {
        controller->setStoryboardOrigin(m_name, identifier);
        controller->awakeFromStoryboard();
    }
    return controller;
}

void Storyboard::registerFactory(const QString &storyboard, const QString &identifier, Factory factory)
{
    // A second registration for the same pair replaces the first.
    factories().insert(key(storyboard, identifier), std::move(factory));
}

bool Storyboard::isRegistered(const QString &storyboard, const QString &identifier)
{
    return factories().contains(key(storyboard, identifier));
}

void Storyboard::unregisterAll()
{
    factories().clear();
}
