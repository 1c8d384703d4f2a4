#pragma once

#include "model/ChannelDelegate.h"
#include "platform/net/UrlConnection.h"
#include "platform/ui/ImageView.h"

#include <QByteArray>
#include <QPointer>

class ActivityIndicator;

// A picture view that downloads its picture by itself: a spinner while loading, the picture
// cropped to its centred square with rounded corners once loaded, and "GlobeIcons" when the
// download fails or the answer is not a picture.
class Channel : public ImageView, public UrlConnectionDelegate {
    Q_OBJECT
public:
    explicit Channel(QWidget *parent = nullptr);                        // init
    explicit Channel(const QRectF &frame, QWidget *parent = nullptr);   // initWithFrame
    Channel(const QString &url, const QRectF &frame, QWidget *parent = nullptr); // initWithUrl:andFrame:
    ~Channel() override;

    void loadWithUrl(const QString &url);
    void startConnection();
    void setFrame(const QRectF &frame) override;
    static QString urlEncode(const QString &text);

    // Carried for the owner; the view does not use them.
    qint32 isScreen = 0;
    qint32 mIndex = 0;
    QString mRecipeID;
    QString mID;
    ChannelDelegate *mDelegate = nullptr; // not owned

    QString mUrl;
    QByteArray mData;
    ActivityIndicator *mActivityIndicator = nullptr;
    UrlConnection *mConnection = nullptr;

    void connectionDidReceiveData(UrlConnection *, const QByteArray &data) override;
    void connectionDidFinishLoading(UrlConnection *) override;
    void connectionDidFailWithError(UrlConnection *, const QString &error) override;

private:
    void centreSpinner();
    void showPlaceholder();
};
