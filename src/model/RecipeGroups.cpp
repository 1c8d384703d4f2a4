/*
 * Pure functions over the per-section layout of teasers. appended works on its own copy of the
 * list and changes no group that already exists.
 */
#include "model/RecipeGroups.h"

RecipeGroupList RecipeGroups::appended(RecipeGroupList groups, const RecipeTeaserList &added)
{
    if (added.isEmpty())
        return groups;
    // A null or full last group is left as it is, and a new group starts. Example: sizes 4,2 plus
    // 5 added: a copy of the 2-group fills to 4, then 3 remain, giving 4,4,3.
    const bool topUp = !groups.isEmpty() && groups.last() && groups.last()->size() != kGroupSize;
    auto group = topUp ? std::make_shared<RecipeTeaserList>(*groups.last())
                       : std::make_shared<RecipeTeaserList>();
    if (topUp)
        groups.removeLast();
    for (const RecipeTeaserPtr &teaser : added) {
        group->append(teaser);
        if (group->size() == kGroupSize) {
            groups.append(group);
            group = std::make_shared<RecipeTeaserList>();
        }
    }
    if (!group->isEmpty())
        groups.append(group);
    return groups;
}

int RecipeGroups::teaserCount(const RecipeGroupList &groups)
{
    int count = 0;
    for (const RecipeTeaserListPtr &group : groups)
        count += group ? int(group->size()) : 0;
    return count;
}
