/*
 * Produces the keys of one service instance. Each key is taken from the given object when it holds
 * a non-empty value, and is otherwise drawn from QRandomGenerator::system(). toJson() writes the
 * same seven keys back under the same names.
 */
#include "ServiceKeys.h"

#include <QRandomGenerator>

namespace {
QString randomDigits(int count)
{
    // The first digit is 1 to 9, so the number keeps its full length when read as an integer.
    QString digits = QString::number(QRandomGenerator::system()->bounded(1, 10));
    while (digits.size() < count)
        digits += QString::number(QRandomGenerator::system()->bounded(10));
    return digits;
}

QString randomHex(int count)
{
    static const char hex[] = "0123456789ABCDEF";
    QString text;
    while (text.size() < count)
        text += QLatin1Char(hex[QRandomGenerator::system()->bounded(16)]);
    return text;
}

QString fixedOr(const QJsonObject &fixed, const char *key, const QString &fallback)
{
    const QJsonValue given = fixed.value(QLatin1String(key));
    // A JSON number becomes its integer text, e.g. 1234567 gives "1234567" and 12.9 gives "12". A
    // missing key, an empty string or any other type falls back.
    const QString value = given.isDouble() ? QString::number(qint64(given.toDouble())) : given.toString();
    return value.isEmpty() ? fallback : value;
}
} // namespace

ServiceKeys ServiceKeys::fromJson(const QJsonObject &fixed)
{
    ServiceKeys keys;
    // The fallback is drawn even when a fixed value wins. The hex keys differ in case:
    // crashReporterKey is lower-case and castReceiverAppId is upper-case.
    keys.accessToken = fixedOr(fixed, "accessToken", randomDigits(7));
    keys.foodDiaryToken = fixedOr(fixed, "foodDiaryToken", randomDigits(7));
    keys.storeAppId = fixedOr(fixed, "storeAppId", randomDigits(9));
    keys.crashReporterKey = fixedOr(fixed, "crashReporterKey", randomHex(40).toLower());
    keys.analyticsAccountId = fixedOr(fixed, "analyticsAccountId", QStringLiteral("BR-") + randomDigits(6));
    keys.castReceiverAppId = fixedOr(fixed, "castReceiverAppId", randomHex(8));
    keys.socialClientId = fixedOr(fixed, "socialClientId", QStringLiteral("demo-") + randomHex(12).toLower());
    return keys;
}

QJsonObject ServiceKeys::toJson() const
{
    return {{QStringLiteral("accessToken"), accessToken},
            {QStringLiteral("foodDiaryToken"), foodDiaryToken},
            {QStringLiteral("storeAppId"), storeAppId},
            {QStringLiteral("crashReporterKey"), crashReporterKey},
            {QStringLiteral("analyticsAccountId"), analyticsAccountId},
            {QStringLiteral("castReceiverAppId"), castReceiverAppId},
            {QStringLiteral("socialClientId"), socialClientId}};
}
