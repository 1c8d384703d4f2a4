#pragma once

#include "support/DemoService.h"

#include "platform/analytics/RatingPrompt.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// A private home for one test process: user defaults, state (crash reports, tracker queue) and
// config in a temporary directory, a demo service whose client configuration is loaded, and
// no browser opened by the rating prompt. Make it before anything touches those singletons.
class AppTestEnvironment {
public:
    AppTestEnvironment()
    {
        qputenv("XDG_STATE_HOME", dir.filePath("state").toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        UserDefaults::standardUserDefaults().setFileName(dir.filePath("config/userdefaults.ini"));
        RatingPrompt::sharedPrompt().setUrlOpener([](const QUrl &) { return true; });
    }

    // For initTestCase: the service runs and its configuration is loaded.
    bool ready() const
    {
        return dir.isValid() && service.isRunning()
               && Settings::sharedSettings().load(service.clientConfigPath());
    }

    // From here on, requests() sees only what the service receives later.
    void markRequestLog() { m_mark = service.requests().size(); }
    QList<QJsonObject> requests(const QString &pathPrefix) const
    {
        QList<QJsonObject> found;
        for (const QJsonObject &entry : service.requests().mid(m_mark))
            if (entry.value(QLatin1String("path")).toString().startsWith(pathPrefix))
                found << entry;
        return found;
    }

    int ratingLaunchCount() const
    {
        return UserDefaults::standardUserDefaults().objectForKey(RatingPrompt::kLaunchCountKey).toInt();
    }

    QTemporaryDir dir;
    DemoService service;

private:
    qsizetype m_mark = 0;
};
