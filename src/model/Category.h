#pragma once

#include "model/ModelTypes.h"

#include <QString>

// One filter term of the search screens.
class Category {
public:
    bool mSelected = false;
    QString mCategoryName;   // display name
    QString mCategoryTermID; // term id as text
};
