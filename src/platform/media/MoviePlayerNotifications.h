#pragma once

// Notifications a MoviePlayer posts on NotificationCenter::defaultCenter(), always with the
// player as object, and the userInfo keys they carry.
namespace MoviePlayerNotification {
inline constexpr auto LoadStateDidChange = "MPMoviePlayerLoadStateDidChangeNotification";
inline constexpr auto PlaybackStateDidChange = "MPMoviePlayerPlaybackStateDidChangeNotification";
// userInfo {ReasonKey: int FinishReason}, plus {ErrorKey: text} for PlaybackError.
inline constexpr auto PlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr auto DurationAvailable = "MPMovieDurationAvailableNotification";
inline constexpr auto SourceTypeAvailable = "MPMovieSourceTypeAvailableNotification";
inline constexpr auto ReadyForDisplayDidChange =
    "MPMoviePlayerReadyForDisplayDidChangeNotification";
inline constexpr auto NowPlayingMovieDidChange =
    "MPMoviePlayerNowPlayingMovieDidChangeNotification";
// Never posted: there is no external playback route on this platform. Declared so that code
// observing it reads the same as code observing the others.
inline constexpr auto IsAirPlayVideoActiveDidChange =
    "MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification";
// userInfo {AudioVolumeKey: float 0…1}.
inline constexpr auto SystemVolumeDidChange = "AVSystemController_SystemVolumeDidChangeNotification";
} // namespace MoviePlayerNotification

namespace MoviePlayerUserInfoKey {
inline constexpr auto FinishReason = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr auto Error = "error";
inline constexpr auto AudioVolume = "AVSystemController_AudioVolumeNotificationParameter";
} // namespace MoviePlayerUserInfoKey
