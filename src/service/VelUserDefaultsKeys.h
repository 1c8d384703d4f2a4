#pragma once

// Keys of the values kept in UserDefaults; "VelmoPassword" names the CredentialStore entry.
namespace VelUserDefaultsKey {
inline constexpr auto SessionID = "SessionID";         // the service session id
inline constexpr auto VelmoUsername = "VelmoUsername"; // user name of a credential login
inline constexpr auto VelmoPassword = "VelmoPassword"; // credential store only, never a file
inline constexpr auto FBUserName = "FBUserName";       // social user's name, or id
inline constexpr auto FBUID = "FBUID";                 // social user's id
inline constexpr auto IdentifierForVendor = "identifierForVendor";
inline constexpr auto AppUpdateCheckerReminderRequestDate =
    "kAppUpdateCheckerReminderRequestDate"; // seconds since 1970
} // namespace VelUserDefaultsKey
