#pragma once

#include <QList>
#include <QMetaType>
#include <memory>

// Records are shared by identity: screens remove "the shown teaser", rows and the playlist hold
// the same list. They travel inside QVariant (table data, notification userInfo), hence the
// metatypes. Only forward declarations here, so that users pay for the records they include.
class Category;
class ChannelItem;
class FoodItemDetail;
class RecipeDetail;
class RecipeTeaser;
class VelFilterItem;

using RecipeTeaserPtr = std::shared_ptr<RecipeTeaser>;
using RecipeTeaserList = QList<RecipeTeaserPtr>;
// A list that several holders mutate in place (a row's teasers, the favorites, the playlist).
using RecipeTeaserListPtr = std::shared_ptr<RecipeTeaserList>;

using RecipeDetailPtr = std::shared_ptr<RecipeDetail>;
using RecipeDetailList = QList<RecipeDetailPtr>;

using ChannelItemPtr = std::shared_ptr<ChannelItem>;
using ChannelItemList = QList<ChannelItemPtr>;

using CategoryPtr = std::shared_ptr<Category>;
using CategoryList = QList<CategoryPtr>;

using VelFilterItemPtr = std::shared_ptr<VelFilterItem>;
using VelFilterItemList = QList<VelFilterItemPtr>;
using VelFilterItemListPtr = std::shared_ptr<VelFilterItemList>;

using FoodItemDetailPtr = std::shared_ptr<FoodItemDetail>;
using FoodItemDetailList = QList<FoodItemDetailPtr>;

Q_DECLARE_METATYPE(RecipeTeaserPtr)
Q_DECLARE_METATYPE(RecipeTeaserList)
Q_DECLARE_METATYPE(RecipeTeaserListPtr)
Q_DECLARE_METATYPE(RecipeDetailPtr)
Q_DECLARE_METATYPE(RecipeDetailList)
Q_DECLARE_METATYPE(ChannelItemPtr)
Q_DECLARE_METATYPE(ChannelItemList)
Q_DECLARE_METATYPE(CategoryPtr)
Q_DECLARE_METATYPE(CategoryList)
Q_DECLARE_METATYPE(VelFilterItemPtr)
Q_DECLARE_METATYPE(VelFilterItemList)
Q_DECLARE_METATYPE(VelFilterItemListPtr)
Q_DECLARE_METATYPE(FoodItemDetailPtr)
Q_DECLARE_METATYPE(FoodItemDetailList)
