#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class View;
class ViewController;
class NavigationController;
using ViewControllerPtr = std::shared_ptr<ViewController>;

// Owns one screen's view (loaded on first use) and hears when it appears and disappears.
// Controllers are shared: whoever keeps a strong reference holds a ViewControllerPtr; make
// them with create<T>(), which deletes them on a later turn of the run loop once the last
// reference goes, so a controller may safely drop the last reference to itself.
//
// Modal presentation stacks the presented controller's view over the whole window (never a
// window of its own). Order: presented will-appear, presenter will-disappear, (animation),
// presented did-appear, presenter did-disappear, completion; dismissal mirrors it.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController> {
    Q_OBJECT
public:
    // The values are the platform's, and count in overlay tags.
    enum class TransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

    template <class T, class... Args>
    static std::shared_ptr<T> create(Args &&...args)
    {
        return std::shared_ptr<T>(new T(std::forward<Args>(args)...),
                                  [](T *vc) { vc->deleteLater(); });
    }

    ViewController();
    ~ViewController() override;

    View *view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    void setView(View *view); // takes it over

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    void presentViewController(const ViewControllerPtr &controller, bool animated,
                               std::function<void()> completion = {});
    // On a presenter: dismisses what it presented (and anything presented above that). On a
    // presented controller: asks its presenter to dismiss it.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewControllerPtr presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }
    TransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(TransitionStyle style) { m_transitionStyle = style; }

    ViewController *parentViewController() const { return m_parent; }
    NavigationController *navigationController() const;
    QList<ViewControllerPtr> childViewControllers() const { return m_children; }
    void addChildViewController(const ViewControllerPtr &child);
    void removeFromParentViewController();

    // Set when a storyboard made this controller.
    QString storyboardName() const { return m_storyboardName; }
    QString storyboardIdentifier() const { return m_storyboardIdentifier; }
    void setStoryboardOrigin(const QString &storyboard, const QString &identifier);
    virtual void awakeFromStoryboard() {}

    // Appearance, called by presentation and containers; they also reach the children that
    // are on screen (visibleChildren()).
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }
    virtual QList<ViewController *> visibleChildren() const;

private:
    void runPresentation(const ViewControllerPtr &controller, bool animated,
                         std::function<void()> completion);
    void runDismissal(bool animated, std::function<void()> completion);
    void afterTransition(std::function<void()> next);
    void finishTransition();

    QPointer<View> m_view;
    QString m_title;
    ViewControllerPtr m_presented;
    QPointer<ViewController> m_presenting;
    TransitionStyle m_transitionStyle = TransitionStyle::CoverVertical;
    QPointer<ViewController> m_parent;
    QList<ViewControllerPtr> m_children;
    QString m_storyboardName;
    QString m_storyboardIdentifier;
    bool m_transitioning = false;
    QList<std::function<void()>> m_pendingTransitions;
    enum class Appearance { None, Appearing, Disappearing };
    Appearance m_appearanceState = Appearance::None;
    bool m_appearanceAnimated = false;
};
