#pragma once

#include "platform/ui/Fonts.h"

#include <QColor>
#include <QFont>

// The application's look, shared by the screens of both forms: the dark bars and tables, the
// gold of what is chosen, and Titillium Web as the face.
namespace VelStyle {
inline constexpr QColor kBarColor(34, 36, 44);      // top bars, the side menu's bar
inline constexpr QColor kRowBackground(57, 64, 70); // tables and recipe rows
inline constexpr QColor kGold(201, 179, 21);        // chosen items, the login buttons
inline constexpr QColor kPaleText(191, 200, 218);   // text on the dark bars and tables
inline constexpr QColor kSoftText(177, 186, 209);   // secondary text on the dark bars
inline constexpr QColor kFaintShadow(0, 0, 0, 80);  // under fields and chips

inline QFont regularFont(qreal size) { return Fonts::font(QStringLiteral("TitilliumWeb-Regular"), size); }
inline QFont boldFont(qreal size) { return Fonts::font(QStringLiteral("TitilliumWeb-Bold"), size); }
inline QFont lightFont(qreal size) { return Fonts::font(QStringLiteral("TitilliumWeb-Light"), size); }
} // namespace VelStyle
