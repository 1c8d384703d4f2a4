#pragma once

#include <QByteArray>
#include <QStringList>

// Reads the like list {"like_list": {key: id}} and posts "VEL_LIKE_LIST_DONE_NOTIFICATION" with
// {"LikeArray": QStringList of the ids' text forms}, or without userInfo on a parse error or a
// null list.
class LikeItParser {
public:
    explicit LikeItParser(int requestType) : mRequestType(requestType) {}

    void parserWithData(const QByteArray &data);

    int mRequestType;
    QStringList mLikedIDs;
};
