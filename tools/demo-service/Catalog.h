#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

// One recipe teaser with its detail, as answered (URLs that start with "/" are made absolute
// when answered, see BaseUrl).
struct CatalogTeaser {
    QString id;
    QString nodeId;
    QJsonObject fields; // the teaser object: "id", "node_id", "title", "author", ...
    QJsonObject detail; // the "node_data" object of the recipe information
    QString producer;
    QStringList terms;
};

struct CatalogSubcategory {
    QString id;
    QString name;
    std::vector<int> teasers; // indexes into Catalog::teasers()
};

struct CatalogChannel {
    QString id;
    QString name;
    std::vector<CatalogSubcategory> subcategories;
};

// The demo content read from a catalogue directory (format: README.md): channels with their
// subcategories and teasers, filter categories, accounts and service settings.
class Catalog {
public:
    bool load(const QString &directory, QString *error);

    const std::vector<CatalogChannel> &channels() const { return m_channels; }
    const std::vector<CatalogTeaser> &teasers() const { return m_teasers; }
    const CatalogChannel *channel(const QString &id) const;
    const CatalogSubcategory *subcategory(const QString &channelId, const QString &id) const;
    const CatalogTeaser *teaserById(const QString &id) const;
    const CatalogTeaser *teaserByNodeId(const QString &nodeId) const;

    // Teasers whose title or author holds every word of keys and that carry every producer
    // ("uid:N") and term ("tid:N") of filters; at most limit of them, in catalogue order.
    std::vector<const CatalogTeaser *> search(const QString &keys, const QString &filters,
                                              int limit) const;

    QJsonObject filterGroups() const { return m_filters; }
    QJsonArray accounts() const { return m_accounts; }
    QJsonArray socialProfiles() const { return m_social; }
    QJsonObject service() const { return m_service; }

private:
    bool loadChannels(const QJsonObject &root, QString *error);
    bool addChannel(const QJsonObject &definition, QString *error);
    void addSubcategory(const QJsonObject &definition, CatalogSubcategory &subcategory);
    void addTeaser(const QJsonObject &definition, const QJsonObject &subcategory, int position,
                   CatalogSubcategory &target);
    QJsonObject defaultFields(const QString &id, const QJsonObject &subcategory, int position) const;
    static QJsonObject defaultDetail(const QString &id, const QJsonObject &fields);

    std::vector<CatalogChannel> m_channels;
    std::vector<CatalogTeaser> m_teasers;
    QHash<QString, int> m_byId;
    QHash<QString, int> m_byNodeId;
    QJsonObject m_filters;
    QJsonArray m_accounts;
    QJsonArray m_social;
    QJsonObject m_service;
    int m_nextId = 1001;
};
