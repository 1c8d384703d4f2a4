#include "platform/net/NetworkAccess.h"

#include <QNetworkAccessManager>

namespace NetworkAccess {

QNetworkAccessManager *manager()
{
    static QNetworkAccessManager *nam = [] {
        auto *m = new QNetworkAccessManager();
        m->setAutoDeleteReplies(false);
        m->setTransferTimeout(60000);
        return m;
    }();
    return nam;
}

} // namespace NetworkAccess
