/*
 * Builds the one shared VelAppGlobals and keeps part of its state elsewhere. The configuration
 * lives in VelEndpointSettings' shared configuration and the favorites in VelFavoritesStore's
 * shared list, so the getters and setters here only forward to those stores. Anything that reads
 * those stores directly sees the same values. The constructor fills everything from the bundle,
 * and resetAppGlobals empties the same stores again.
 */
#include "app/VelAppGlobals.h"

#include "app/ConfigurationFile.h"
#include "platform/foundation/Bundle.h"
#include "service/VelConfigurationKeys.h"
#include "service/VelEndpoints.h"
#include "service/VelFavoritesStore.h"

VelAppGlobals &VelAppGlobals::sharedAppGlobals()
{
    static VelAppGlobals globals; // initialised once, a racing caller waits
    return globals;
}

VelAppGlobals::VelAppGlobals()
{
    const Bundle &bundle = Bundle::mainBundle();
    // The configuration file is looked up in the bundle's resource directory, joined with a single
    // '/'.
    setMConfigDict(ConfigurationFile::load(bundle.resourcePath() + u'/'
                                           + QLatin1String(VelConfigurationKey::ResourceName)));
    const QVariant displayName = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleDisplayName"));
    // The plain bundle name is used only when the display-name key is absent; a display name that
    // is present but empty is kept.
    m_bundleName = displayName.isValid()
                       ? displayName.toString()
                       : bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    // The favorites start as an empty list rather than null, so callers can mutate the shared list
    // in place from the first launch.
    VelFavoritesStore::sharedStore().setList(std::make_shared<RecipeTeaserList>());
    m_filtersArray = std::make_shared<VelFilterItemList>();
    m_sessionID = QStringLiteral("");
}

void VelAppGlobals::resetAppGlobals()
{
    // This clears the configuration in VelEndpointSettings itself, so every reader of that shared
    // configuration loses its URL formats, not just this object.
    setMConfigDict({});
    m_bundleName = QString();
    // After a reset, mFavoritesArray returns null and isFavorite depends on how the store handles
    // a null list.
    VelFavoritesStore::sharedStore().setList(nullptr);
    m_sessionID = QString();
    m_filtersArray.reset();
}

QVariantMap VelAppGlobals::mConfigDict() const
{
    return VelEndpointSettings::sharedConfiguration();
}

void VelAppGlobals::setMConfigDict(const QVariantMap &configDict)
{
    VelEndpointSettings::setSharedConfiguration(configDict);
}

RecipeTeaserListPtr VelAppGlobals::mFavoritesArray() const
{
    return VelFavoritesStore::sharedStore().list();
}

void VelAppGlobals::setMFavoritesArray(RecipeTeaserListPtr favorites)
{
    VelFavoritesStore::sharedStore().setList(std::move(favorites));
}

bool VelAppGlobals::isFavorite(const QString &recipeID) const
{
    return VelFavoritesStore::sharedStore().contains(recipeID);
}
