/*
 * Orders a table position by section, then row, and hashes it for Qt containers; note that forRow
 * takes the row first.
 */
#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <compare>

// A row in a section of a table.
struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return IndexPath{section, row}; }
    auto operator<=>(const IndexPath &) const = default;
};

inline size_t qHash(const IndexPath &ip, size_t seed = 0)
{
    return qHashMulti(seed, ip.section, ip.row);
}

Q_DECLARE_METATYPE(IndexPath)
