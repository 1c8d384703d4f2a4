#pragma once

#include "platform/net/HttpGetOperation.h"

#include <QList>
#include <QObject>
#include <QString>

// Runs HTTP operations in the order they were added, at most maxConcurrentOperationCount at a
// time (one by default: a serial queue). Suspending holds the operations that have not started
// yet; running ones go on. Cancelling all cancels running and waiting operations alike, and a
// cancelled operation delivers nothing.
class HttpOperationQueue : public QObject {
    Q_OBJECT
public:
    explicit HttpOperationQueue(const QString &name = QString(), QObject *parent = nullptr);
    ~HttpOperationQueue() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    int maxConcurrentOperationCount() const { return m_maxConcurrent; }
    void setMaxConcurrentOperationCount(int count);

    void addOperation(const HttpGetOperationPtr &operation);
    QList<HttpGetOperationPtr> operations() const; // running first, then waiting
    int operationCount() const { return int(m_running.size() + m_waiting.size()); }

    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);
    void cancelAllOperations();

private:
    void startWaiting();
    void onOperationDone(HttpGetOperation *operation);

    QString m_name;
    int m_maxConcurrent = 1;
    bool m_suspended = false;
    QList<HttpGetOperationPtr> m_waiting;
    QList<HttpGetOperationPtr> m_running;
};
