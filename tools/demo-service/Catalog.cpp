/*
 * Builds the in-memory catalogue from the JSON files of one directory and answers lookups on it.
 * load reads four files, then loadChannels, addChannel, addSubcategory and addTeaser walk
 * channels.json depth first. Each teaser is filled with generated defaults that the file's own
 * keys override. Teasers live in one flat vector in load order; subcategories and the two hash
 * maps refer to them by index, and search scans that vector in the same order. Only load and its
 * private helpers change members; every lookup method is const.
 */
#include "Catalog.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {
// Keys of a teaser definition that steer how the teaser is built; they are never copied into its
// fields.
const QStringList kMetaKeys = {QStringLiteral("omit"), QStringLiteral("detail"),
                               QStringLiteral("detailOmit"), QStringLiteral("producer"),
                               QStringLiteral("terms")};

// Returns an empty object for an absent optional file, so a missing filters.json acts like {}. An
// absent required file fails at open, with the file's error text. Any content that is not a JSON
// object, an array for instance, is also a failure.
std::optional<QJsonObject> readObject(const QDir &dir, const QString &name, bool required,
                                      QString *error)
{
    QFile file(dir.filePath(name));
    if (!file.exists() && !required)
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2 at offset %3)")
                     .arg(file.fileName(), parseError.errorString())
                     .arg(parseError.offset);
        return std::nullopt;
    }
    return document.object();
}

// Numbers become text, so [7, "12"] gives ["7", "12"] and numeric ids compare as strings in
// search. A value that is not an array gives an empty list.
QStringList toStringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.isString() ? item.toString() : QString::number(item.toDouble()));
    return list;
}

// The choice for a 1-based position, cycling; numbered rounds tell repeated titles apart.
QString pick(const QJsonArray &choices, int position, const QString &fallback, bool numberRounds)
{
    if (choices.isEmpty())
        return fallback;
    // Example with choices [A, B, C]: position 2 gives "B". Position 4 wraps to index 0 in round 1
    // and gives "A 2" when rounds are numbered, plain "A" when not.
    const QString choice = choices.at((position - 1) % choices.size()).toString();
    const int round = (position - 1) / choices.size();
    return round == 0 || !numberRounds ? choice : QStringLiteral("%1 %2").arg(choice).arg(round + 1);
}

void removeKeys(QJsonObject &object, const QJsonValue &keys)
{
    for (const QString &key : toStringList(keys))
        object.remove(key);
}

// A case-insensitive substring test, so the word "mac" matches the title "Macaroni".
bool textHoldsWord(const QJsonObject &fields, const QString &word)
{
    return fields.value(QLatin1String("title")).toString().contains(word, Qt::CaseInsensitive)
           || fields.value(QLatin1String("author")).toString().contains(word, Qt::CaseInsensitive);
}
} // namespace

bool Catalog::load(const QString &directory, QString *error)
{
    const QDir dir(directory);
    // All four files are read before any result is checked, and no member is assigned unless all
    // four came back as objects.
    const auto channels = readObject(dir, QStringLiteral("channels.json"), true, error);
    const auto filters = readObject(dir, QStringLiteral("filters.json"), false, error);
    const auto accounts = readObject(dir, QStringLiteral("accounts.json"), false, error);
    const auto service = readObject(dir, QStringLiteral("service.json"), false, error);
    if (!channels || !filters || !accounts || !service)
        return false;
    m_filters = *filters;
    // Missing keys give empty arrays, so an absent accounts.json yields no accounts and no social
    // profiles.
    m_accounts = accounts->value(QLatin1String("accounts")).toArray();
    m_social = accounts->value(QLatin1String("social")).toArray();
    m_service = *service;
    return loadChannels(*channels, error);
}

bool Catalog::loadChannels(const QJsonObject &root, QString *error)
{
    const QJsonArray channels = root.value(QLatin1String("channels")).toArray();
    // An empty list fails even when the file parsed, so a successful load always has at least one
    // channel.
    if (channels.isEmpty()) {
        *error = QStringLiteral("channels.json: \"channels\" is missing or empty");
        return false;
    }
    for (const QJsonValue &value : channels) {
        if (!addChannel(value.toObject(), error))
            return false;
    }
    return true;
}

bool Catalog::addChannel(const QJsonObject &definition, QString *error)
{
    CatalogChannel channel;
    channel.id = definition.value(QLatin1String("id")).toString();
    channel.name = definition.value(QLatin1String("name")).toString();
    // this-> is needed because the local variable channel hides the member function. The lookup
    // against channels already added rejects a repeated id.
    if (channel.id.isEmpty() || this->channel(channel.id)) {
        *error = QStringLiteral("channels.json: a channel without a unique \"id\"");
        return false;
    }
    for (const QJsonValue &sub : definition.value(QLatin1String("subcategories")).toArray()) {
        CatalogSubcategory subcategory;
        addSubcategory(sub.toObject(), subcategory);
        // Subcategory ids only have to be unique within their channel; the same id under two
        // channels is accepted.
        const bool known = std::any_of(channel.subcategories.cbegin(), channel.subcategories.cend(),
                                       [&](const CatalogSubcategory &other) { return other.id == subcategory.id; });
        if (subcategory.id.isEmpty() || known) {
            *error = QStringLiteral("channels.json: a subcategory of %1 without a unique \"id\"").arg(channel.id);
            return false;
        }
        channel.subcategories.push_back(std::move(subcategory));
    }
    m_channels.push_back(std::move(channel));
    return true;
}

void Catalog::addSubcategory(const QJsonObject &definition, CatalogSubcategory &subcategory)
{
    subcategory.id = definition.value(QLatin1String("id")).toString();
    subcategory.name = definition.value(QLatin1String("name")).toString();
    // Explicit and generated teasers are numbered apart, so the titles keep their order.
    int position = 1;
    for (const QJsonValue &teaser : definition.value(QLatin1String("teasers")).toArray())
        addTeaser(teaser.toObject(), definition, position++, subcategory);
    // A missing count reads as 0, so the subcategory then holds only its explicit teasers.
    const int count = definition.value(QLatin1String("generate")).toObject().value(QLatin1String("count")).toInt();
    for (int generated = 1; generated <= count; ++generated)
        addTeaser({}, definition, generated, subcategory);
}

void Catalog::addTeaser(const QJsonObject &definition, const QJsonObject &subcategory, int position,
                        CatalogSubcategory &target)
{
    CatalogTeaser teaser;
    // toVariant().toString() also accepts numeric ids: "id": 12 becomes "12".
    teaser.id = definition.contains(QLatin1String("id"))
                    ? definition.value(QLatin1String("id")).toVariant().toString()
                    : QString::number(m_nextId);
    // The counter also advances for teasers with an explicit id, so an auto id is 1001 plus the
    // number of teasers added before it.
    ++m_nextId;
    bool numeric = false;
    const int number = teaser.id.toInt(&numeric);
    // Example: id "1001" gives node id "401001", while id "abc" gives "n-abc".
    teaser.nodeId = numeric ? QString::number(number + 400000) : QStringLiteral("n-") + teaser.id;

    teaser.fields = defaultFields(teaser.id, subcategory, position);
    // node_id is set before the definition's keys are copied. A definition can override it in the
    // answered fields, while teaser.nodeId and the node-id map keep the derived value.
    teaser.fields.insert(QStringLiteral("node_id"), teaser.nodeId);
    for (auto it = definition.begin(); it != definition.end(); ++it) {
        if (!kMetaKeys.contains(it.key()))
            teaser.fields.insert(it.key(), it.value());
    }
    // omit runs after the copy, so it can remove defaults, node_id or keys the definition supplied
    // itself.
    removeKeys(teaser.fields, definition.value(QLatin1String("omit")));

    // Built from the final fields, so a title set by the definition reaches the recipe
    // description.
    teaser.detail = defaultDetail(teaser.id, teaser.fields);
    const QJsonObject detail = definition.value(QLatin1String("detail")).toObject();
    for (auto it = detail.begin(); it != detail.end(); ++it)
        teaser.detail.insert(it.key(), it.value());
    removeKeys(teaser.detail, definition.value(QLatin1String("detailOmit")));

    // The teaser's own producer wins, else the subcategory's; with neither, it is an empty string.
    teaser.producer = definition.value(QLatin1String("producer"))
                          .toString(subcategory.value(QLatin1String("producer")).toString());
    // contains is tested rather than the value, so a teaser with "terms": [] gets no terms instead
    // of the subcategory's.
    teaser.terms = toStringList(definition.contains(QLatin1String("terms"))
                                    ? definition.value(QLatin1String("terms"))
                                    : subcategory.value(QLatin1String("terms")));

    // The size before push_back is the new teaser's index. Indexes stay valid as the vector grows,
    // where pointers into it would not. A repeated id or node id overwrites the hash entry, so
    // lookups then find the later teaser.
    const int index = int(m_teasers.size());
    m_byId.insert(teaser.id, index);
    m_byNodeId.insert(teaser.nodeId, index);
    m_teasers.push_back(std::move(teaser));
    target.teasers.push_back(index);
}

QJsonObject Catalog::defaultFields(const QString &id, const QJsonObject &subcategory,
                                   int position) const
{
    const QJsonObject generate = subcategory.value(QLatin1String("generate")).toObject();
    const QJsonArray videos = m_service.value(QLatin1String("videos")).toArray();
    const QString name = subcategory.value(QLatin1String("name")).toString();
    const int number = id.toInt();
    // Example for id "1001": like_count is 37037 % 997 = 148. A non-numeric id gives 0. Without
    // generate titles, the title falls back to the subcategory name plus the position, such as
    // "Soups 3". video_url cycles through service.json's videos by position and is null when there
    // are none. The paths stay relative here and become absolute only when answered.
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), pick(generate.value(QLatin1String("titles")).toArray(), position,
                                       QStringLiteral("%1 %2").arg(name).arg(position), true)},
        {QStringLiteral("type"), generate.value(QLatin1String("type")).toString(QStringLiteral("recipe"))},
        {QStringLiteral("author"), pick(generate.value(QLatin1String("authors")).toArray(), position,
                                        QStringLiteral("brantell kitchen"), false)},
        {QStringLiteral("url"), QStringLiteral("/recipes/%1").arg(id)},
        {QStringLiteral("like_count"), (number * 37) % 997},
        {QStringLiteral("main_picture"), QStringLiteral("/pictures/recipe-%1-320x180.jpg").arg(id)},
        {QStringLiteral("video_url"), videos.isEmpty() ? QJsonValue() : videos.at((position - 1) % videos.size())},
    };
}

QJsonObject Catalog::defaultDetail(const QString &id, const QJsonObject &fields)
{
    static const QStringList levels = {QStringLiteral("Easy"), QStringLiteral("Medium"),
                                       QStringLiteral("Hard")};
    // Example for id "1001": preparation is 5 + 5*5 = 30 min, cooking 10 + 1*10 = 20 min, servings
    // 3 and health index 3. Difficulty is "Hard", because 1001 % 3 = 2. A non-numeric id reads as
    // 0 and gives 5 min, 10 min, 2, 3 and "Easy".
    const int number = id.toInt();
    const QString title = fields.value(QLatin1String("title")).toString().trimmed();
    QJsonObject detail{
        {QStringLiteral("main_picture_url"), QStringLiteral("/pictures/recipe-%1-640x360.jpg").arg(id)},
        {QStringLiteral("field_prepration_time_value"), QStringLiteral("%1 min").arg(5 + number % 6 * 5)},
        {QStringLiteral("field_cook_time_value"), QStringLiteral("%1 min").arg(10 + number % 5 * 10)},
        {QStringLiteral("field_servings_value"), QString::number(2 + number % 4)},
        {QStringLiteral("field_health_index_value"), QString::number(3 + number % 7)},
        {QStringLiteral("field_level_of_difficulty_value"), levels.at(number % 3)},
        {QStringLiteral("field_ingredients_value"),
         QStringLiteral("200 g flour\n2 eggs\n250 ml milk\n1 pinch of salt\n30 g butter")},
        {QStringLiteral("field_directions_value"),
         QStringLiteral("1. Mix the dry ingredients.\n2. Whisk in eggs and milk.\n"
                        "3. Rest for 10 minutes.\n4. Cook in butter until golden.")},
        {QStringLiteral("field_recipe_description_value"),
         QStringLiteral("A reliable everyday version of %1.").arg(title.isEmpty() ? QStringLiteral("a classic") : title)},
    };
    // Only keys still present in the fields are copied, so a key removed with omit stays out of
    // the detail as well.
    for (const char *key : {"title", "author", "video_url", "url", "like_count"}) {
        if (fields.contains(QLatin1String(key)))
            detail.insert(QLatin1String(key), fields.value(QLatin1String(key)));
    }
    return detail;
}

// A linear scan over the channels; addChannel also calls it during loading to reject a repeated
// id.
const CatalogChannel *Catalog::channel(const QString &id) const
{
    for (const CatalogChannel &channel : m_channels) {
        if (channel.id == id)
            return &channel;
    }
    return nullptr;
}

// Null when either the channel or the subcategory id is unknown; the subcategory is searched only
// inside the named channel.
const CatalogSubcategory *Catalog::subcategory(const QString &channelId, const QString &id) const
{
    const CatalogChannel *owner = channel(channelId);
    if (!owner)
        return nullptr;
    for (const CatalogSubcategory &subcategory : owner->subcategories) {
        if (subcategory.id == id)
            return &subcategory;
    }
    return nullptr;
}

// Resolved through the id index; null for an unknown id.
const CatalogTeaser *Catalog::teaserById(const QString &id) const
{
    const auto it = m_byId.constFind(id);
    return it == m_byId.cend() ? nullptr : &m_teasers.at(*it);
}

const CatalogTeaser *Catalog::teaserByNodeId(const QString &nodeId) const
{
    const auto it = m_byNodeId.constFind(nodeId);
    return it == m_byNodeId.cend() ? nullptr : &m_teasers.at(*it);
}

std::vector<const CatalogTeaser *> Catalog::search(const QString &keys, const QString &filters,
                                                   int limit) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Words are runs of letters and digits: "mac & cheese" looks for "mac" and "cheese".
    static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const QStringList words = keys.split(nonWord, Qt::SkipEmptyParts);
    QStringList producers;
    QStringList terms;
    // Filter tokens are separated by whitespace and the prefix is case-insensitive, so "UID:7"
    // filters on producer "7". Tokens with any other prefix are ignored.
    for (const QString &token : filters.split(blanks, Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1String("uid:"), Qt::CaseInsensitive))
            producers.append(token.mid(4));
        else if (token.startsWith(QLatin1String("tid:"), Qt::CaseInsensitive))
            terms.append(token.mid(4));
    }
    std::vector<const CatalogTeaser *> found;
    // With no words and no filters nothing matches, so an empty query answers an empty list rather
    // than the whole catalogue.
    if (words.isEmpty() && producers.isEmpty() && terms.isEmpty())
        return found;
    for (const CatalogTeaser &teaser : m_teasers) {
        // The limit is checked before each teaser, so a limit of 0 or less returns nothing.
        if (int(found.size()) >= limit)
            break;
        const bool wordsMatch = std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
            return textHoldsWord(teaser.fields, word);
        });
        const bool producersMatch = std::all_of(producers.cbegin(), producers.cend(),
                                                [&](const QString &id) { return teaser.producer == id; });
        const bool termsMatch = std::all_of(terms.cbegin(), terms.cend(),
                                            [&](const QString &id) { return teaser.terms.contains(id); });
        if (wordsMatch && producersMatch && termsMatch)
            found.push_back(&teaser);
    }
    return found;
}
