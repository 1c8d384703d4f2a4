#pragma once

class Label;

// The browse screen as the tab strip sees it: told about a tab the user chose, and asked to
// return to channel browsing.
class VelBrowseSelectionTarget {
public:
    virtual ~VelBrowseSelectionTarget() = default;
    virtual void setLoadControllerToDefault() = 0;
    // `label` is the chosen tab (its tag and text), or null for the first channel.
    virtual void channelSelectionMade(Label *label) = 0;
    virtual void updateDetailsOnView() = 0;
};
