/*
 * Holds the attributed text a frame draws; description() gives only its plain string, and
 * setAttText replaces the whole text rather than editing it.
 */
#pragma once

#include "subtitle/SFAttributedString.h"

// What a subtitle frame draws.
class SFFrameData {
public:
    SFFrameData() = default;
    explicit SFFrameData(SFAttributedString attText) : m_attText(std::move(attText)) {}

    const SFAttributedString &attText() const { return m_attText; }
    void setAttText(SFAttributedString attText) { m_attText = std::move(attText); }

    QString description() const { return m_attText.string(); }

private:
    SFAttributedString m_attText;
};
