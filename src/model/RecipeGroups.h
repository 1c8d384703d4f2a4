#pragma once

#include "model/ModelTypes.h"

#include <QList>

// Teasers laid out in groups of at most four, one group per table section.
using RecipeGroupList = QList<RecipeTeaserListPtr>;

namespace RecipeGroups {
inline constexpr int kGroupSize = 4;

// Lays `added` out after `groups`: a last group short of four is topped up first (as a new
// list, so holders of the old one keep what they had), then full groups follow and the
// remainder ends in a short one.
RecipeGroupList appended(RecipeGroupList groups, const RecipeTeaserList &added);

// The number of teasers in all groups.
int teaserCount(const RecipeGroupList &groups);
} // namespace RecipeGroups
