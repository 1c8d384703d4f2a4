/*
 * Turns a detail answer into a new record held in mRecipeDetail and returned; each call makes a
 * new record, so holders of an earlier pointer keep the earlier data. Fields are read as text
 * forms from "node_data", and each field has its own set of "nothing" markers that become empty
 * text or a fixed message.
 */
#include "model/RecipeDetailParser.h"

#include "model/JsonText.h"
#include "model/RecipeDetail.h"

namespace {
using JsonText::kMissingText;
using JsonText::kNullText;

// The service's markers for "nothing" in a detail field.
constexpr std::initializer_list<const char *> kNothing = {"null", kMissingText, kNullText};
} // namespace

RecipeDetailPtr RecipeDetailParser::parserWithData(const QByteArray &data)
{
    using namespace JsonText;
    mRecipeDetail = std::make_shared<RecipeDetail>();
    const auto root = parseObject(data, "RecipeDetailParser");
    // On a parse error the new, still empty record is returned.
    if (!root)
        return mRecipeDetail;
    // A missing or non-object "node_data" gives an empty object, so every field reads as missing,
    // "(null)": most fields become empty, but "video_url", "url" and "main_picture_url" keep
    // "(null)", since their marker sets lack it.
    const QJsonObject node = root->value(QLatin1String("node_data")).toObject();
    // The text form of a field, or `replacement` when it is one of `markers`.
    auto text = [&node](const char *key, std::initializer_list<const char *> markers,
                        const QString &replacement = QString()) {
        const QString value = textForm(node.value(QLatin1String(key)));
        return isOneOf(value, markers) ? replacement : value;
    };

    RecipeDetail &detail = *mRecipeDetail;
    // A numeric 0 has the text form "0", so it also means no video.
    detail.mVideoURL = text("video_url", {"null", kNullText, "0"});
    detail.mAuthor = capitalized(text("author", {"null", kMissingText}));
    detail.mURL = text("url", {"null"});
    // Read from the value itself: "12" gives 12, 1.5 gives 1, and a missing key 0.
    detail.mLikeCount = intValue(node.value(QLatin1String("like_count")));
    detail.mPictureURL = text("main_picture_url", {"null"});
    detail.mTitle = capitalized(text("title", kNothing));
    detail.mPreparationTime = text("field_prepration_time_value", kNothing);
    // Unlike the other fields, nothing here gives a readable message rather than empty text.
    detail.mPreparationSteps = text("field_directions_value", kNothing,
                                    QStringLiteral("Preparation information is not available"));
    detail.mServings = text("field_servings_value", kNothing);
    detail.mHealthIndexLabel = text("field_health_index_value", kNothing);
    detail.mCookingTime = text("field_cook_time_value", kNothing);
    // Only this field counts empty text as nothing, so "" also gives the message.
    detail.mIngredients = text("field_ingredients_value", {"", "null", kMissingText, kNullText},
                               QStringLiteral("Recipe ingredient information is not available"));
    detail.mDifficultyLevel = text("field_level_of_difficulty_value", kNothing);
    detail.mDescriptionText = text("field_recipe_description_value", kNothing);
    return mRecipeDetail;
}
