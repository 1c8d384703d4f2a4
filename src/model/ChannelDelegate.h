#pragma once

// The owner of a Channel picture view; the view only carries it for the owner.
class ChannelDelegate {
public:
    virtual ~ChannelDelegate() = default;
};
