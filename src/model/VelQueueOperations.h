#pragma once

#include "platform/net/HttpOperationQueue.h"
#include "platform/ui/IndexPath.h"

#include <QHash>
#include <memory>
#include <optional>

// A browse screen's bookkeeping of its page downloads: the requests in flight by the row they
// load, and the serial queue that runs them one after another. Each part is made on first use.
class VelQueueOperations {
public:
    using OperationTable = QHash<IndexPath, HttpGetOperationPtr>;

    // Requests queued and not yet completed, by the index path of the row they load.
    OperationTable &downloadInProgress();
    void setDownloadInProgress(const OperationTable &table) { m_downloadInProgress = table; }
    OperationTable &pendingOperations();
    void setPendingOperations(const OperationTable &table) { m_pendingOperations = table; }

    // "YetToDownloadQueue", one operation at a time.
    HttpOperationQueue *downloadOperationsQueue();
    void setDownloadOperationsQueue(std::shared_ptr<HttpOperationQueue> queue);
    // "PendingQueue", one operation at a time.
    HttpOperationQueue *pendingOperationsQueue();
    void setPendingOperationsQueue(std::shared_ptr<HttpOperationQueue> queue);

private:
    static std::shared_ptr<HttpOperationQueue> makeSerialQueue(const QString &name);

    std::optional<OperationTable> m_downloadInProgress;
    std::optional<OperationTable> m_pendingOperations;
    std::shared_ptr<HttpOperationQueue> m_downloadQueue;
    std::shared_ptr<HttpOperationQueue> m_pendingQueue;
};
