#pragma once

#include "model/ModelTypes.h"

#include <QByteArray>

class SpinnerCategoriesParserDelegate;

// Reads the spinner categories {"categories": {name: id}} and posts
// "VEL_SPINNER_CATEGORIES_DONE_NOTIFICATION" with {"SpinnerCategories": CategoryList}, or without
// userInfo on a parse error. A null list goes to the delegate instead.
class SpinnerCategoriesParser {
public:
    explicit SpinnerCategoriesParser(int requestType) : mRequestType(requestType) {}

    void parserWithData(const QByteArray &data);

    int mRequestType;
    SpinnerCategoriesParserDelegate *delegate = nullptr; // not owned
    CategoryList mSpinnerCategories;
};
