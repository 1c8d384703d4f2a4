/*
 * Builds one teaser per object in "results", in order, into mRecipeArray, which each call clears
 * and also returns. Entries that are not objects are skipped, and each teaser takes its row's
 * channel and subcategory names from aChannelItem when one is set.
 */
#include "model/RecipeTeaserParser.h"

#include "model/ChannelItem.h"
#include "model/JsonText.h"
#include "model/RecipeTeaser.h"

#include <QJsonArray>

RecipeTeaserList RecipeTeaserParser::parserWithData(const QByteArray &data, int /*index*/)
{
    mRecipeArray.clear();
    const auto root = JsonText::parseObject(data, "RecipeTeaserParser");
    // Only the exact status "fail" stops here; a missing or other status goes on, and a missing
    // "results" array gives an empty list.
    if (!root || root->value(QLatin1String("status")).toString() == u"fail")
        return mRecipeArray;
    for (const QJsonValue &result : root->value(QLatin1String("results")).toArray()) {
        if (result.isObject())
            mRecipeArray.append(teaserFrom(result.toObject()));
    }
    return mRecipeArray;
}

RecipeTeaserPtr RecipeTeaserParser::teaserFrom(const QJsonObject &result) const
{
    using namespace JsonText;
    auto field = [&result](const char *key) { return result.value(QLatin1String(key)); };
    // JSON null gives empty text; anything else (a missing key too) its text form.
    auto unlessNull = [&field](const char *key) {
        const QJsonValue value = field(key);
        return value.isNull() ? QString() : textForm(value);
    };

    auto teaser = std::make_shared<RecipeTeaser>();
    teaser->mRecipeID = textForm(field("id"));
    teaser->mNodeID = textForm(field("node_id"));
    // Line breaks go before capitalizing: "easy PASTA\n" gives "Easy Pasta"; a missing title stays
    // "(null)".
    teaser->mTitle = capitalized(trimmingLineBreaks(unlessNull("title")));
    const QString video = textForm(field("video_url"));
    // "0", "null" and JSON null all mean no video; a missing key keeps "(null)".
    teaser->mVideoURL = isOneOf(video, {"null", kNullText, "0"}) ? QString() : video;
    teaser->mType = textForm(field("type"));
    teaser->mAuthor = capitalized(unlessNull("author"));
    teaser->mURL = unlessNull("url");
    // Strings are read for their leading integer: "7 likes" gives 7.
    teaser->mLikeCount = intValue(field("like_count"));
    teaser->mPictureURL = unlessNull("main_picture");
    // Without a row, both names stay empty; a null name in the row is not copied.
    if (aChannelItem) {
        if (!aChannelItem->mCategoryName.isNull())
            teaser->mSubCategoryName = aChannelItem->mCategoryName;
        if (!aChannelItem->mParentCategoryName.isNull())
            teaser->mParentCategoryName = aChannelItem->mParentCategoryName;
    }
    return teaser;
}
