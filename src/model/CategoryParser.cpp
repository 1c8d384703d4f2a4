/*
 * Builds one CategoryList per object-valued top-level key other than "status" and "type". Each
 * term's key becomes its display name and its value, in text form, becomes its id, so a numeric id
 * 12 becomes "12". Every category starts unselected.
 */
#include "model/CategoryParser.h"

#include "model/Category.h"
#include "model/JsonText.h"

QVariantMap CategoryParser::parserWithData(const QByteArray &data)
{
    QVariantMap groups;
    const auto root = JsonText::parseObject(data, "CategoryParser");
    if (!root)
        return groups;
    for (auto group = root->begin(); group != root->end(); ++group) {
        // Top-level scalars are skipped, so they never become groups.
        if (group.key() == u"status" || group.key() == u"type" || !group.value().isObject())
            continue;
        const QJsonObject terms = group.value().toObject();
        CategoryList categories;
        for (auto term = terms.begin(); term != terms.end(); ++term) {
            auto category = std::make_shared<Category>();
            category->mCategoryName = term.key();
            category->mCategoryTermID = JsonText::textForm(term.value());
            category->mSelected = false;
            categories.append(category);
        }
        groups.insert(group.key(), QVariant::fromValue(categories));
    }
    return groups;
}
