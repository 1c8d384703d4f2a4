/*
 * Runs block animations through a stack of contexts: animate() pushes the duration, delay, curve
 * and a fresh AnimationGroup, runs the changes, then pops. A setter that calls animateProperty
 * inside the block gets a PropertyAnimation that is a child of its target and named after the
 * property, so a later change of that property finds and replaces it. Each animation reports its
 * end to its group, which runs the completion once its pending count reaches zero.
 */
#include "platform/ui/Animation.h"

#include <QEasingCurve>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <vector>

namespace {

// Collects the property animations of one animate() call and runs its completion once all of
// them have ended.
class AnimationGroup : public QObject {
public:
    explicit AnimationGroup(Animation::Completion completion)
        : m_completion(std::move(completion))
    {
    }
    void addOne() { ++m_pending; }
    void oneEnded(bool finished)
    {
        m_allFinished = m_allFinished && finished;
        // The completion's flag is true only if every member ran to its end.
        if (--m_pending == 0)
            completeLater();
    }
    // Ends a group whose block started nothing.
    void sealIfEmpty()
    {
        if (m_pending == 0)
            completeLater();
    }

private:
    void completeLater()
    {
        // Deferred: an end caused by a setter or a destructor must not run the caller's code
        // in the middle of that setter or destructor.
        QTimer::singleShot(0, this, [this] {
            if (m_completion)
                m_completion(m_allFinished);
            deleteLater();
        });
    }
    Animation::Completion m_completion;
    int m_pending = 0;
    bool m_allFinished = true;
};

class PropertyAnimation : public QVariantAnimation {
public:
    PropertyAnimation(QObject *target, AnimationGroup *group,
                      std::function<void(const QVariant &)> apply)
        : QVariantAnimation(target), m_group(group), m_apply(std::move(apply))
    {
        m_group->addOne();
        connect(this, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { m_apply(v); });
        connect(this, &QAbstractAnimation::finished, this, [this] {
            // Applying endValue makes the final drawn value exact.
            m_apply(endValue());
            end(true);
            deleteLater();
        });
    }
    ~PropertyAnimation() override { end(false); }

    void replace()
    {
        stop();
        end(false);
        deleteLater();
    }

private:
    void end(bool finished)
    {
        // end runs at most once, whether reached by finishing, replacement or destruction, so one
        // animation never counts its group down twice.
        if (m_ended)
            return;
        m_ended = true;
        setObjectName(QString()); // no longer found as the running animation of its property
        if (m_group)
            m_group->oneEnded(finished);
    }
    QPointer<AnimationGroup> m_group;
    std::function<void(const QVariant &)> m_apply;
    bool m_ended = false;
};

struct Context {
    double seconds;
    double delaySeconds;
    Animation::Curve curve;
    AnimationGroup *group;
};
// A stack, so animate() calls can nest; setters use the innermost block.
std::vector<Context> g_contexts; // main thread only
// A counter, so nested performWithoutAnimation calls turn animation back on only when the
// outermost one returns.
int g_withoutAnimation = 0;

QString keyName(const char *key)
{
    return QStringLiteral("brantell-animation:") + QLatin1String(key);
}

PropertyAnimation *runningAnimation(const QObject *target, const char *key)
{
    return target->findChild<PropertyAnimation *>(keyName(key), Qt::FindDirectChildrenOnly);
}

QEasingCurve easing(Animation::Curve curve)
{
    switch (curve) {
    case Animation::Curve::EaseIn: return QEasingCurve::InQuad;
    case Animation::Curve::EaseOut: return QEasingCurve::OutQuad;
    case Animation::Curve::Linear: return QEasingCurve::Linear;
    case Animation::Curve::EaseInOut: break;
    }
    return QEasingCurve::InOutQuad;
}

} // namespace

void Animation::animate(double seconds, const std::function<void()> &changes,
                        Completion completion, double delaySeconds, Curve curve)
{
    auto *group = new AnimationGroup(std::move(completion));
    g_contexts.push_back({seconds, delaySeconds, curve, group});
    if (changes)
        changes();
    g_contexts.pop_back();
    // Completes a block that started nothing; otherwise the last animation to end completes it.
    group->sealIfEmpty();
}

void Animation::performWithoutAnimation(const std::function<void()> &changes)
{
    ++g_withoutAnimation;
    changes();
    --g_withoutAnimation;
}

bool Animation::animateProperty(QObject *target, const char *key, const QVariant &from,
                                const QVariant &to, std::function<void(const QVariant &)> apply)
{
    // The old animation is stopped even outside a block, so a direct set ends any running
    // animation of that property.
    stopProperty(target, key);
    if (g_contexts.empty() || g_withoutAnimation > 0)
        return false;
    const Context &ctx = g_contexts.back();
    // Zero duration with no delay means the caller applies the value at once.
    if (ctx.seconds <= 0 && ctx.delaySeconds <= 0)
        return false;
    auto *anim = new PropertyAnimation(target, ctx.group, std::move(apply));
    anim->setObjectName(keyName(key));
    anim->setStartValue(from);
    anim->setEndValue(to);
    // Example: 0.25 s gives 250 ms; 0.0004 s truncates to 0 and is raised to 1 ms, so a delay-only
    // animation still runs.
    anim->setDuration(qMax(1, int(ctx.seconds * 1000)));
    anim->setEasingCurve(easing(ctx.curve));
    if (ctx.delaySeconds > 0)
        QTimer::singleShot(int(ctx.delaySeconds * 1000), anim, [anim] { anim->start(); });
    else
        anim->start();
    return true;
}

void Animation::stopProperty(QObject *target, const char *key)
{
    if (PropertyAnimation *old = runningAnimation(target, key))
        old->replace();
}

bool Animation::isAnimatingProperty(const QObject *target, const char *key)
{
    return runningAnimation(target, key) != nullptr;
}
