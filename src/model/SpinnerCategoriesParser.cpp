/*
 * Parses the categories answer into Category records kept in mSpinnerCategories and posts them
 * with the spinner notification. A body that fails to parse posts without userInfo; a null
 * "categories" value posts nothing and goes to the delegate instead, if one is set.
 */
#include "model/SpinnerCategoriesParser.h"

#include "model/VelModelNotifications.h"
#include "model/Category.h"
#include "model/JsonText.h"
#include "model/SpinnerCategoriesParserDelegate.h"
#include "platform/foundation/NotificationCenter.h"

void SpinnerCategoriesParser::parserWithData(const QByteArray &data)
{
    auto &center = NotificationCenter::defaultCenter();
    const auto root = JsonText::parseObject(data, "SpinnerCategoriesParser");
    if (!root) {
        center.postNotification(VelNotification::SpinnerCategoriesDone);
        return;
    }
    const QJsonValue categories = root->value(QLatin1String("categories"));
    // Only JSON null gets here; a missing key is undefined and posts an empty list. This path
    // leaves mSpinnerCategories as the last call left it.
    if (categories.isNull()) {
        if (delegate)
            delegate->paserObjectArray(std::nullopt, mRequestType, QString());
        return;
    }
    mSpinnerCategories.clear();
    const QJsonObject names = categories.toObject();
    // QJsonObject iterates its keys in sorted order, so categories come out alphabetically by
    // name, not in the order sent.
    for (auto it = names.begin(); it != names.end(); ++it) {
        auto category = std::make_shared<Category>();
        category->mCategoryName = it.key();
        // The id is kept as text: 12 gives "12".
        category->mCategoryTermID = JsonText::textForm(it.value());
        mSpinnerCategories.append(category);
    }
    center.postNotification(
        VelNotification::SpinnerCategoriesDone, nullptr,
        QVariantMap{{VelNotificationKey::SpinnerCategories, QVariant::fromValue(mSpinnerCategories)}});
}
