#pragma once

#include "platform/ui/DelegatePtr.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>

class Popover;
class View;

class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    // The user tapped beside the popover and it went away (not called for dismissAnimated).
    virtual void popoverDidDismiss(Popover *) {}
};

// A small panel with an arrow that points at a spot, showing a controller's view, inside the
// window above the screens. A tap beside it closes it.
class Popover : public QObject {
    Q_OBJECT
public:
    explicit Popover(const ViewControllerPtr &content, QObject *parent = nullptr);
    ~Popover() override;

    ViewControllerPtr contentViewController() const { return m_content; }
    QSizeF popoverContentSize() const { return m_size; }
    void setPopoverContentSize(const QSizeF &size) { m_size = size; }
    void setDelegate(PopoverDelegate *delegate) { m_delegate = delegate; }

    // Points at `rect` of `view`: below it when there is room, else above it.
    void presentFromRect(const QRectF &rect, View *view, bool animated);
    void dismissAnimated(bool animated);
    bool isPopoverVisible() const { return !m_backdrop.isNull(); }
    View *panel() const; // the panel holding the content, while shown

private:
    void dismissedByTap();

    ViewControllerPtr m_content;
    QSizeF m_size = QSizeF(320, 320);
    DelegatePtr<PopoverDelegate> m_delegate;
    QPointer<View> m_backdrop;
    QPointer<QWidget> m_focusBefore; // has the focus back when the popover goes
};
