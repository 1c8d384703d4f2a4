#pragma once

#include "subtitle/SFTextAttributes.h"

#include <QString>
#include <memory>

// A string with one set of attributes over its whole length, or none (plain text).
// Attributes are shared: every frame of an SRT track points at the same set.
class SFAttributedString {
public:
    SFAttributedString() = default;
    explicit SFAttributedString(QString string,
                                std::shared_ptr<const SFTextAttributes> attributes = {})
        : m_string(std::move(string)), m_attributes(std::move(attributes))
    {
    }

    const QString &string() const { return m_string; }
    const SFTextAttributes *attributes() const { return m_attributes.get(); }

private:
    QString m_string;
    std::shared_ptr<const SFTextAttributes> m_attributes;
};
