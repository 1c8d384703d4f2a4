#pragma once

#include "model/ModelTypes.h"

#include <QByteArray>
#include <QJsonObject>

// Reads a teaser list: {"status", "count", "results": [teaser, ...]}.
class RecipeTeaserParser {
public:
    explicit RecipeTeaserParser(int requestType) : mRequestType(requestType) {}

    // The teasers in "results" order. Empty on a parse error or status "fail". `index` is the
    // caller's row and is not needed to parse.
    RecipeTeaserList parserWithData(const QByteArray &data, int index);

    int mRequestType;
    int mRequestClass = 0;
    // The row the page belongs to (not owned): gives the teasers their channel and subcategory.
    ChannelItem *aChannelItem = nullptr;
    RecipeTeaserList mRecipeArray;

private:
    RecipeTeaserPtr teaserFrom(const QJsonObject &result) const;
};
