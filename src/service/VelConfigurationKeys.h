#pragma once

// Keys of the configuration dictionary (VelEndpointSettings::sharedConfiguration), read from
// the resource "ConfigurationFile.plist".
namespace VelConfigurationKey {
inline constexpr auto ResourceName = "ConfigurationFile.plist";
// URL format; four %@: device identifier, document id, event type, device label.
inline constexpr auto AppLoggerURL = "AppLoggerURL";
// URL format: application id %d, site id %d, device identifier %@, access token %d, API
// version %@.
inline constexpr auto CategoryMapperURL = "CategoryMapperURL";
} // namespace VelConfigurationKey
