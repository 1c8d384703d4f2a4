/*
 * Exposes a Slider to assistive technology as a value control. interface_cast hands out the value
 * interface, whose getters return the slider's current, minimum and maximum values as doubles.
 * text(Value) speaks either an elapsed and total time pair or a percentage, depending on the
 * slider's time trait. A value set from assistive technology writes the slider and then fires the
 * same control events that a finished drag would.
 */
#include "platform/ui/AccessibleSlider.h"

#include "platform/ui/AccessibleTraits.h"
#include "platform/ui/Slider.h"

#include <cmath>

namespace {
constexpr double kTimeStepSeconds = 10;
constexpr double kStepsPerRange = 10;
} // namespace

AccessibleSlider::AccessibleSlider(Slider *slider) : AccessibleView(slider) {}

Slider *AccessibleSlider::slider() const
{
    return static_cast<Slider *>(view());
}

// Clamps negatives to zero and drops fractions; minutes are padded to two digits only when hours
// are shown. For example, 65 s gives "1:05", and 3725 s gives hours 1, minutes 62 % 60 = 2 and
// seconds 5, so "1:02:05".
QString AccessibleSlider::timeText(double seconds)
{
    const qint64 total = qint64(std::floor(qMax(0.0, seconds)));
    const qint64 hours = total / 3600;
    const QString minSec = QStringLiteral("%1:%2")
                               .arg(hours ? (total / 60) % 60 : total / 60, hours ? 2 : 1, 10, QLatin1Char('0'))
                               .arg(total % 60, 2, 10, QLatin1Char('0'));
    return hours ? QStringLiteral("%1:%2").arg(hours).arg(minSec) : minSec;
}

QString AccessibleSlider::text(QAccessible::Text t) const
{
    if (t != QAccessible::Value)
        return AccessibleView::text(t);
    const Slider *s = slider();
    if (AccessibleTraits::valueIsTime(s))
        return QStringLiteral("%1 of %2").arg(timeText(s->value()), timeText(s->maximumValue()));
    // Reads as percent of the way from minimum to maximum, and an empty or inverted range reads
    // 0%. For example, min 0, max 200 and value 50 give "25%".
    const double range = s->maximumValue() - s->minimumValue();
    const double fraction = range > 0 ? (s->value() - s->minimumValue()) / range : 0;
    return QStringLiteral("%1%").arg(qRound(fraction * 100));
}

void *AccessibleSlider::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return AccessibleView::interface_cast(t);
}

QVariant AccessibleSlider::currentValue() const
{
    return double(slider()->value());
}

void AccessibleSlider::setCurrentValue(const QVariant &value)
{
    Slider *s = slider();
    // A disabled slider ignores values set by assistive technology.
    if (!s->isEnabled())
        return;
    s->setValue(value.toFloat());
    // Told like the end of a drag, so a seek happens once.
    s->sendActionsForControlEvents(Control::ValueChanged | Control::TouchUpInside);
}

QVariant AccessibleSlider::maximumValue() const
{
    return double(slider()->maximumValue());
}

QVariant AccessibleSlider::minimumValue() const
{
    return double(slider()->minimumValue());
}

QVariant AccessibleSlider::minimumStepSize() const
{
    const Slider *s = slider();
    if (AccessibleTraits::valueIsTime(s))
        return kTimeStepSeconds;
    // Ten steps across the range; for example, a range of 0 to 1 steps by 0.1.
    return double(s->maximumValue() - s->minimumValue()) / kStepsPerRange;
}
