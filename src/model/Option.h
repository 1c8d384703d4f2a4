/*
 * Holds a name and a keyword as plain text; no behavior.
 */
#pragma once

#include <QString>

class Option {
public:
    QString mName;
    QString mKeyword;
};
