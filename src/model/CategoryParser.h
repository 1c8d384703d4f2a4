#pragma once

#include <QByteArray>
#include <QVariantMap>

// Reads the search filter categories: {group name: {term name: term id}, "status", "type"}.
class CategoryParser {
public:
    explicit CategoryParser(int requestType) : mRequestType(requestType) {}

    // Group name -> QVariant(CategoryList). Empty on a parse error. Groups and terms follow the
    // reader's key order (sorted), which the service does not promise anyway.
    QVariantMap parserWithData(const QByteArray &data);

    int mRequestType;
};
