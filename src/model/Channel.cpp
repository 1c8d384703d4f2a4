/*
 * Handles one picture download per view. startConnection shows the spinner, drops the collected
 * bytes and any earlier connection, then the connection callbacks stream the answer into mData.
 * The download ends with either the cropped picture or the placeholder. setFrame keeps the spinner
 * centred as the view moves.
 */
#include "model/Channel.h"

#include "platform/net/UrlEncoder.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/ImageNamed.h"

Channel::Channel(QWidget *parent) : Channel(QRectF(), parent) {}

Channel::Channel(const QRectF &frame, QWidget *parent) : ImageView(frame, parent)
{
    setBackgroundColor(Qt::black);
}

Channel::Channel(const QString &url, const QRectF &frame, QWidget *parent) : Channel(frame, parent)
{
    loadWithUrl(QString(url));
}

Channel::~Channel()
{
    delete mConnection; // cancels it: no callback reaches a view being destroyed
}

QString Channel::urlEncode(const QString &text)
{
    return UrlEncoder::encode(text);
}

void Channel::loadWithUrl(const QString &url)
{
    mUrl = url;
    startConnection();
}

void Channel::startConnection()
{
    // The spinner is made once per view, and later loads reuse it.
    if (!mActivityIndicator) {
        mActivityIndicator = new ActivityIndicator(ActivityIndicator::Style::Gray);
        mActivityIndicator->setHidesWhenStopped(true);
        centreSpinner();
        setBackgroundColor(Qt::transparent);
        addSubview(mActivityIndicator);
    }
    mData = QByteArray();
    mActivityIndicator->startAnimating();
    // Deleting the earlier connection keeps its callbacks from appending old bytes to the fresh
    // mData.
    delete mConnection;
    UrlRequest request;
    request.url = QUrl(urlEncode(mUrl), QUrl::StrictMode);
    request.kind = RequestKind::Picture;
    mConnection = new UrlConnection(request, this, this);
    mConnection->start();
}

void Channel::setFrame(const QRectF &frame)
{
    ImageView::setFrame(frame);
    centreSpinner();
}

void Channel::centreSpinner()
{
    if (mActivityIndicator)
        mActivityIndicator->setCenter(bounds().center());
}

void Channel::connectionDidReceiveData(UrlConnection *, const QByteArray &data)
{
    mData.append(data);
}

void Channel::showPlaceholder()
{
    setImage(ImageNamed::image(QStringLiteral("GlobeIcons")));
    setContentMode(ContentMode::ScaleAspectFit);
    if (mActivityIndicator)
        mActivityIndicator->stopAnimating();
}

void Channel::connectionDidFinishLoading(UrlConnection *)
{
    if (mActivityIndicator)
        mActivityIndicator->stopAnimating();
    setImage(Image());
    const Image picture = Image::fromData(mData);
    // A picture two pixels wide or narrower counts as no picture.
    if (picture.isNull() || picture.size().width() <= 2) {
        showPlaceholder();
        return;
    }
    // A centred square: a wide picture loses equal strips left and right, a tall one top and
    // bottom.
    const QSizeF s = picture.size();
    // Example: a 300x200 picture gives side 200 and the crop rectangle (50, 0, 200, 200).
    const qreal side = qMin(s.width(), s.height());
    setImage(picture.cropped(QRectF((s.width() - side) / 2, (s.height() - side) / 2, side, side)));
    setContentMode(ContentMode::ScaleAspectFill);
    setClipsToBounds(true);
    setCornerRadius(8);
    // The bytes are released once decoded; a new load starts from empty anyway.
    mData = QByteArray();
}

void Channel::connectionDidFailWithError(UrlConnection *, const QString &)
{
    // A failure clears any old picture and any half-received bytes before the placeholder is
    // shown.
    setImage(Image());
    mData = QByteArray();
    showPlaceholder();
}
