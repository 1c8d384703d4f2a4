#pragma once

#include "model/ModelTypes.h"

#include <QByteArray>

// Reads a recipe detail: {"node_data": {...}}.
class RecipeDetailParser {
public:
    explicit RecipeDetailParser(int requestType) : mRequestType(requestType) {}

    // Always a record; on a parse error all its fields stay absent.
    RecipeDetailPtr parserWithData(const QByteArray &data);

    int mRequestType;
    int mRequestClass = 0;
    RecipeDetailPtr mRecipeDetail;
};
