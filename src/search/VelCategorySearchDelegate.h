#pragma once

// The phone category screen's page strip, told to go back to a page when the search closes.
class VelCategorySearchDelegate {
public:
    virtual ~VelCategorySearchDelegate() = default;
    virtual void relayoutPageItems(int pageIndex) = 0;
};
