#pragma once

class SFFrameData;

// Something that draws subtitle frames.
class SFSubtitleDisplayer {
public:
    virtual ~SFSubtitleDisplayer() = default;
    // Draws `data`; null clears the output.
    virtual void renderSubtitle(const SFFrameData *data) = 0;
};
