#include "platform/net/HttpOperationQueue.h"

#include <QTimer>
#include <utility>

HttpOperationQueue::HttpOperationQueue(const QString &name, QObject *parent)
    : QObject(parent), m_name(name)
{
}

HttpOperationQueue::~HttpOperationQueue()
{
    cancelAllOperations();
}

void HttpOperationQueue::setMaxConcurrentOperationCount(int count)
{
    m_maxConcurrent = qMax(1, count);
    startWaiting();
}

void HttpOperationQueue::addOperation(const HttpGetOperationPtr &operation)
{
    if (!operation || operation->isFinished() || m_waiting.contains(operation)
        || m_running.contains(operation))
        return;
    connect(operation.get(), &HttpGetOperation::done, this,
            [this, op = operation.get()] { onOperationDone(op); });
    m_waiting.append(operation);
    // Start on the next turn of the run loop, so the caller can finish its bookkeeping first.
    QTimer::singleShot(0, this, &HttpOperationQueue::startWaiting);
}

QList<HttpGetOperationPtr> HttpOperationQueue::operations() const
{
    return m_running + m_waiting;
}

void HttpOperationQueue::setSuspended(bool suspended)
{
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    if (!suspended)
        QTimer::singleShot(0, this, &HttpOperationQueue::startWaiting);
}

void HttpOperationQueue::cancelAllOperations()
{
    // Cancelling a running operation emits done(), and the queue would start the next waiting
    // one right then: the lists are emptied first, so nothing waiting goes out.
    const QList<HttpGetOperationPtr> all = std::exchange(m_running, {}) + std::exchange(m_waiting, {});
    for (const HttpGetOperationPtr &op : all)
        op->cancel();
}

void HttpOperationQueue::startWaiting()
{
    while (!m_suspended && !m_waiting.isEmpty() && m_running.size() < m_maxConcurrent) {
        HttpGetOperationPtr op = m_waiting.takeFirst();
        m_running.append(op);
        op->start();
    }
}

void HttpOperationQueue::onOperationDone(HttpGetOperation *operation)
{
    auto same = [operation](const HttpGetOperationPtr &p) { return p.get() == operation; };
    m_running.removeIf(same);
    m_waiting.removeIf(same);
    operation->disconnect(this);
    startWaiting();
}
