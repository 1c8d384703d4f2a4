#pragma once

#include "platform/ui/AccessibleView.h"

class Slider;

// A slider with its value; a slider whose value is a time reads it as minutes and seconds
// ("1:05 of 4:00") and steps by ten seconds.
class AccessibleSlider : public AccessibleView, public QAccessibleValueInterface {
public:
    explicit AccessibleSlider(Slider *slider);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    static QString timeText(double seconds);

private:
    Slider *slider() const;
};
