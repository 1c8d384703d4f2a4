/*
 * Keeps the classes in a list and maps lower-cased ids to their positions, so lookups ignore case
 * and a repeated id overwrites its slot instead of adding another.
 */
#include "subtitle/SFSamiHeader.h"

void SFSamiHeader::insert(SFSamiClass samiClass)
{
    const QString key = samiClass.classId().toLower();
    const auto existing = m_indexById.constFind(key);
    if (existing != m_indexById.cend()) {
        m_classes[*existing] = std::move(samiClass);
        return;
    }
    m_indexById.insert(key, m_classes.size());
    m_classes.append(std::move(samiClass));
}

SFSamiClass *SFSamiHeader::classForId(const QString &classId)
{
    const auto found = m_indexById.constFind(classId.toLower());
    return found == m_indexById.cend() ? nullptr : &m_classes[*found];
}
