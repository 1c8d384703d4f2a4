#pragma once

class SFSubtitleMenuViewController;

// Told what the viewer picked in the subtitle menu. Only the track choice is required.
class SFSubtitleMenuDelegate {
public:
    virtual ~SFSubtitleMenuDelegate() = default;
    virtual void didSelectSubtitleAtIndex(int index) = 0;
    // The "Off" row.
    virtual void didSelectSubtitlesOff() {}
    // The "Load subtitles…" row.
    virtual void didSelectLoadSubtitles() {}
    // Before the menu shows: the moment to bring its marks and note up to date.
    virtual void subtitleMenuWillAppear(SFSubtitleMenuViewController *) {}
};
