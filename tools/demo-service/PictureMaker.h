#pragma once

#include "Reply.h"
#include "Request.h"

#include <QHash>

class Router;

// Draws the recipe and banner pictures on demand: /pictures/NAME-WxH.jpg (or .png) gives a
// W x H picture whose colours and caption derive from NAME. Answers are cached.
class PictureMaker {
public:
    void addRoutes(Router &router);
    static QByteArray draw(const QString &name, int width, int height, const char *format);

private:
    Reply serve(const Request &request);

    QHash<QString, QByteArray> m_cache;
};
