#pragma once

class VelFiltersView;

// Told when a chip of the results header is taken away.
class VelFiltersViewDelegate {
public:
    virtual ~VelFiltersViewDelegate() = default;
    virtual void didDeSelectFilterView(VelFiltersView *view, int filterID) = 0;
    virtual void didRemoveAllFilters(VelFiltersView *view) = 0;
};
