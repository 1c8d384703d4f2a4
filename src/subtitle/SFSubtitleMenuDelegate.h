#pragma once

// Told which track the viewer picked in the subtitle menu.
class SFSubtitleMenuDelegate {
public:
    virtual ~SFSubtitleMenuDelegate() = default;
    virtual void didSelectSubtitleAtIndex(int index) = 0;
};
