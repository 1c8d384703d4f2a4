#pragma once

#include "model/ModelTypes.h"

#include <QString>
#include <optional>

// Told when the spinner categories answer carried a null category list.
class SpinnerCategoriesParserDelegate {
public:
    virtual ~SpinnerCategoriesParserDelegate() = default;
    // `categories` is nullopt and `error` null for a null list.
    virtual void paserObjectArray(const std::optional<CategoryList> &categories, int requestType,
                                  const QString &error) = 0;
};
