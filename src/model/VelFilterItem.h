#pragma once

#include "model/ModelTypes.h"

#include <QString>

// One chosen search filter in the shared filters list.
class VelFilterItem {
public:
    qint32 filterID = 0;      // term id; -1 for the free-text entry
    QString filterTitle;
    bool isFilterUID = false; // the filter's term text contains "uid"
};
