#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

class LoopbackRedirectListener;

// The social network's web feed dialog, shown in the system browser. The provider sends the
// browser back to a one-shot loopback address (127.0.0.1 only) whose query tells what happened.
// No answer within the time limit ends the dialog as not completed.
class FeedDialog : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeLimitMs = 5 * 60 * 1000;

    explicit FeedDialog(QObject *parent = nullptr);
    ~FeedDialog() override;

    void setTimeLimitMs(int ms) { m_timeLimitMs = ms; }
    // Opens dialogUrl with the parameters and our redirect_uri. A dialog still open is ended
    // (as not completed) first.
    void open(const QUrl &dialogUrl, const QList<QPair<QString, QString>> &parameters);
    bool isOpen() const { return !m_listener.isNull(); }
    // The user gave up waiting for the browser: the dialog ends as not completed.
    void cancel();

signals:
    // completed: the browser came back; resultUrl is the redirect (path and query as sent).
    // error: why it ended without a result (no browser, no listener, time limit, stray request).
    void finished(bool completed, const QUrl &resultUrl, const QString &error);

private:
    void end(bool completed, const QUrl &resultUrl, const QString &error);

    QPointer<LoopbackRedirectListener> m_listener;
    QTimer m_timeLimit;
    int m_timeLimitMs = kDefaultTimeLimitMs;
};
