#pragma once

#include "subtitle/SFSamiClass.h"

#include <QHash>
#include <QList>

// The caption classes of a SAMI style header, looked up by lower-cased id and kept in the order
// the header names them, so that the first track is always the same one.
class SFSamiHeader {
public:
    // A later class with the id of an earlier one replaces it in place.
    void insert(SFSamiClass samiClass);
    SFSamiClass *classForId(const QString &classId);

    const QList<SFSamiClass> &classes() const { return m_classes; }
    bool isEmpty() const { return m_classes.isEmpty(); }

private:
    QList<SFSamiClass> m_classes;
    QHash<QString, qsizetype> m_indexById;
};
