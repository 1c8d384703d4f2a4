/*
 * Checks the JsonText helpers that turn parsed JSON values into display text, integers and
 * capitalised or trimmed strings, and that reject bodies which are not a JSON object. valueOf
 * wraps one member in braces and reads key v back, so each case starts from a value QJsonDocument
 * itself produced. That includes an undefined value when the member is empty. The expected strings
 * pin the edge cases: distinct markers for null and missing, exact digits for large numbers,
 * clamping of out-of-range integers and per-word capitalisation.
 */
#include "model/JsonText.h"

#include <QJsonDocument>
#include <QtTest>

// The value of key "v" of a one-key JSON object, or a missing key when json is empty.
static QJsonValue valueOf(const QByteArray &json)
{
    // An empty member gives "{}", whose lookup of v returns an undefined QJsonValue; this is the
    // case the missing rows test.
    return QJsonDocument::fromJson("{" + json + "}").object().value(QLatin1String("v"));
}

class TstJsonText : public QObject {
    Q_OBJECT
private slots:
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << QByteArray(R"("v": "abc")") << "abc";
        QTest::newRow("empty string") << QByteArray(R"("v": "")") << "";
        QTest::newRow("integer") << QByteArray(R"("v": 12)") << "12";
        QTest::newRow("negative") << QByteArray(R"("v": -3)") << "-3";
        QTest::newRow("big id") << QByteArray(R"("v": 1234567890123)") << "1234567890123";
        // 9007199254740993 cannot be held exactly by a double, yet its digits must come back
        // unchanged.
        QTest::newRow("beyond 2^53") << QByteArray(R"("v": 9007199254740993)") << "9007199254740993";
        QTest::newRow("fraction") << QByteArray(R"("v": 1.5)") << "1.5";
        QTest::newRow("tenth") << QByteArray(R"("v": 0.1)") << "0.1";
        // Integral doubles print without a fraction or exponent: 12.0 gives "12", 1e2 gives "100"
        // and 1e20 gives all 21 digits.
        QTest::newRow("integral double") << QByteArray(R"("v": 12.0)") << "12";
        QTest::newRow("exponent integer") << QByteArray(R"("v": 1e2)") << "100";
        QTest::newRow("beyond 64 bits") << QByteArray(R"("v": 1e20)") << "100000000000000000000";
        QTest::newRow("zero") << QByteArray(R"("v": 0)") << "0";
        // true prints as "1", null and missing get the distinct markers "<null>" and "(null)", and
        // arrays get their compact JSON.
        QTest::newRow("true") << QByteArray(R"("v": true)") << "1";
        QTest::newRow("null") << QByteArray(R"("v": null)") << "<null>";
        QTest::newRow("missing") << QByteArray() << "(null)";
        QTest::newRow("array") << QByteArray(R"("v": ["a", 1])") << R"(["a",1])";
        QTest::newRow("non-ASCII") << QByteArray(R"("v": "Crème brûlée")") << "Crème brûlée";
    }
    void textForm()
    {
        QFETCH(QByteArray, member);
        QFETCH(QString, expected);
        const QString text = JsonText::textForm(valueOf(member));
        QCOMPARE(text, expected);
        // For every row the result must be a non-null QString, even for null or missing input.
        QCOMPARE(text.isNull(), false);
    }

    void textOrEmptyTurnsNullAndMissingIntoEmptyText()
    {
        QCOMPARE(JsonText::textOrEmpty(valueOf(R"("v": null)")), QString());
        // valueOf({}) is the missing-key case.
        QCOMPARE(JsonText::textOrEmpty(valueOf({})), QString());
        QCOMPARE(JsonText::textOrEmpty(valueOf(R"("v": 7)")), QStringLiteral("7"));
    }

    void intValue_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << QByteArray(R"("v": 12)") << 12;
        // -3.9 truncates toward zero to -3; text parsing skips leading blanks, accepts a sign and
        // stops at the first non-digit.
        QTest::newRow("fraction truncates") << QByteArray(R"("v": -3.9)") << -3;
        QTest::newRow("text") << QByteArray(R"("v": "12")") << 12;
        QTest::newRow("text with blanks and tail") << QByteArray(R"("v": "  -7 likes")") << -7;
        QTest::newRow("plus sign") << QByteArray(R"("v": "+5")") << 5;
        QTest::newRow("not a number") << QByteArray(R"("v": "abc")") << 0;
        QTest::newRow("empty text") << QByteArray(R"("v": "")") << 0;
        // Out-of-range values clamp to INT_MAX or INT_MIN, whether they come from text or from
        // numbers.
        QTest::newRow("text overflow") << QByteArray(R"("v": "99999999999")") << INT_MAX;
        QTest::newRow("text underflow") << QByteArray(R"("v": "-99999999999")") << INT_MIN;
        QTest::newRow("number overflow") << QByteArray(R"("v": 1e12)") << INT_MAX;
        QTest::newRow("true") << QByteArray(R"("v": true)") << 1;
        QTest::newRow("null") << QByteArray(R"("v": null)") << 0;
        QTest::newRow("missing") << QByteArray() << 0;
        QTest::newRow("object") << QByteArray(R"("v": {"a": 1})") << 0;
    }
    void intValue()
    {
        QFETCH(QByteArray, member);
        QFETCH(int, expected);
        QCOMPARE(JsonText::intValue(valueOf(member)), expected);
    }

    void capitalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "chocolate cake" << "Chocolate Cake";
        QTest::newRow("rest lowered") << "CHOCOLATE cAKE" << "Chocolate Cake";
        QTest::newRow("blanks kept") << "  chocolate\tcake " << "  Chocolate\tCake ";
        // Each word's first character is upper-cased and the rest lowered; in "(null)" the
        // parenthesis is that first character, so the n stays lower.
        QTest::newRow("punctuation starts a word") << "(null)" << "(null)";
        // An apostrophe does not start a new word, so the s after it stays lower.
        QTest::newRow("apostrophe inside a word") << "mom's pie" << "Mom's Pie";
        QTest::newRow("non-ASCII") << "crème BRÛLÉE" << "Crème Brûlée";
        QTest::newRow("Greek") << "σΟΥΠΑ" << "Σουπα";
        // Characters outside the BMP are cased as whole code points across their surrogate pairs.
        QTest::newRow("outside the BMP") << "𐐨𐐨 a" << "𐐀𐐨 A";
        QTest::newRow("empty") << "" << "";
    }
    void capitalized()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(JsonText::capitalized(text), expected);
    }

    void trimmingLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Only line-break characters are stripped from the ends; blanks and inner breaks remain.
        QTest::newRow("both ends") << "\r\n cake \n" << " cake ";
        QTest::newRow("inner kept") << "a\nb" << "a\nb";
        // U+2028 and U+0085 count as line breaks too.
        QTest::newRow("unicode separators") << QString::fromUtf8("\u2028cake\u0085") << "cake";
        QTest::newRow("only breaks") << "\n\r\n" << "";
    }
    void trimmingLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(JsonText::trimmingLineBreaks(text), expected);
    }

    void parseObjectRejectsBadBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        // An HTML error page and an empty body fail like truncated JSON, and an array root fails
        // because an object is required.
        QTest::newRow("truncated") << QByteArray(R"({"a": )");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("array root") << QByteArray("[1, 2]");
        QTest::newRow("html") << QByteArray("<html>502</html>");
    }
    void parseObjectRejectsBadBodies()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!JsonText::parseObject(body, "test").has_value());
    }
};

QTEST_GUILESS_MAIN(TstJsonText)
#include "tst_jsontext.moc"
