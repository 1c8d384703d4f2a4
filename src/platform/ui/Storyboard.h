#pragma once

#include "platform/ui/ViewController.h"

#include <QString>
#include <functional>

// Makes screens by (storyboard name, identifier), e.g. ("MainStoryboard", "ViewVideoController")
// or ("main_iPhone", "VelCategoryViewController"). Each screen's module registers its factories
// at start-up (explicitly: static registration would be dropped by the linker).
class Storyboard {
public:
    using Factory = std::function<ViewControllerPtr()>;

    static Storyboard storyboardWithName(const QString &name) { return Storyboard(name); }
    QString name() const { return m_name; }

    // Null (and a log line) for an identifier nobody registered.
    ViewControllerPtr instantiateViewControllerWithIdentifier(const QString &identifier) const;

    static void registerFactory(const QString &storyboard, const QString &identifier, Factory factory);
    template <class T>
    static void registerClass(const QString &storyboard, const QString &identifier)
    {
        registerFactory(storyboard, identifier, [] { return ViewController::create<T>(); });
    }
    static bool isRegistered(const QString &storyboard, const QString &identifier);
    static void unregisterAll(); // for tests

private:
    explicit Storyboard(const QString &name) : m_name(name) {}
    QString m_name;
};
