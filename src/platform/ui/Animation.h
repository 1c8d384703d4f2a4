#pragma once

#include <QVariant>
#include <functional>

class QObject;

// Block-style animations. Inside animate(), the animatable setters of our views (frame, alpha,
// background colour, content offset) take their new value at once — reading it back gives the
// new value — while what is drawn moves there over the duration. The completion runs exactly
// once: with true when every change ran to its end, with false when one was replaced by a newer
// change of the same property or its view was destroyed. It always runs on a later turn of
// the run loop or at the end of the animation, never inside animate().
class Animation {
public:
    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };
    using Completion = std::function<void(bool finished)>;

    static void animate(double seconds, const std::function<void()> &changes,
                        Completion completion = {}, double delaySeconds = 0.0,
                        Curve curve = Curve::EaseInOut);

    // Runs changes without animating them, even inside an animate() block.
    static void performWithoutAnimation(const std::function<void()> &changes);

    // For setters. Inside an animate() block, starts animating property `key` of `target` from
    // `from` to `to` through `apply` and returns true. Outside one, stops a running animation of
    // that property (its completion learns it was replaced) and returns false: the caller then
    // applies the value at once.
    static bool animateProperty(QObject *target, const char *key, const QVariant &from,
                                const QVariant &to, std::function<void(const QVariant &)> apply);

    // Stops a running block animation of `key` on `target` (its completion learns it was
    // replaced); the drawn value stays where it was.
    static void stopProperty(QObject *target, const char *key);

    // Whether a block animation of `key` runs on `target` now.
    static bool isAnimatingProperty(const QObject *target, const char *key);
};
