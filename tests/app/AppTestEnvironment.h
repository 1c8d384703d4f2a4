#pragma once

#include "support/TestEnvironment.h"

#include "platform/analytics/RatingPrompt.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonObject>
#include <QUrl>

// The test's own environment (TestEnvironment) for the application as a whole: no browser is
// opened by the rating prompt, and the requests the service received can be read from a mark.
class AppTestEnvironment : public TestEnvironment {
public:
    AppTestEnvironment() { RatingPrompt::sharedPrompt().setUrlOpener([](const QUrl &) { return true; }); }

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

private:
    qsizetype m_mark = 0;
};
