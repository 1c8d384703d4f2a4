#pragma once

#include <QString>

// The search screen behind a chip strip: told when a chip is taken away and when all are.
class VelSearchViewParent {
public:
    virtual ~VelSearchViewParent() = default;
    // token is "uid:<id> " built from the chip's id; the screen resolves producer or term.
    virtual void didDeSelectCategoryItemWithTermIDString(const QString &token, const QString &title,
                                                         int termID) = 0;
    virtual void clearAdvancedFilters() = 0;
};
