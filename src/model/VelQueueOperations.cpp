/*
 * Creates the two request tables and the two named serial queues on first access; the setters
 * replace them outright. A null queue set here is replaced by a new serial one on the next access.
 */
#include "model/VelQueueOperations.h"

std::shared_ptr<HttpOperationQueue> VelQueueOperations::makeSerialQueue(const QString &name)
{
    auto queue = std::make_shared<HttpOperationQueue>(name);
    // Queued requests run one after another rather than in parallel.
    queue->setMaxConcurrentOperationCount(1);
    return queue;
}

VelQueueOperations::OperationTable &VelQueueOperations::downloadInProgress()
{
    // Starts empty; returned by reference so callers add and remove entries in place.
    if (!m_downloadInProgress)
        m_downloadInProgress.emplace();
    return *m_downloadInProgress;
}

VelQueueOperations::OperationTable &VelQueueOperations::pendingOperations()
{
    if (!m_pendingOperations)
        m_pendingOperations.emplace();
    return *m_pendingOperations;
}

HttpOperationQueue *VelQueueOperations::downloadOperationsQueue()
{
    if (!m_downloadQueue)
        m_downloadQueue = makeSerialQueue(QStringLiteral("YetToDownloadQueue"));
    return m_downloadQueue.get();
}

void VelQueueOperations::setDownloadOperationsQueue(std::shared_ptr<HttpOperationQueue> queue)
{
    // A queue passed in keeps its own concurrency; only queues made here are limited to one.
    m_downloadQueue = std::move(queue);
}

HttpOperationQueue *VelQueueOperations::pendingOperationsQueue()
{
    if (!m_pendingQueue)
        m_pendingQueue = makeSerialQueue(QStringLiteral("PendingQueue"));
    return m_pendingQueue.get();
}

void VelQueueOperations::setPendingOperationsQueue(std::shared_ptr<HttpOperationQueue> queue)
{
    m_pendingQueue = std::move(queue);
}
