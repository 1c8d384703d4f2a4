#pragma once

// Names of the mpv options, properties and commands this layer uses, kept in one place.
namespace MpvProperty {
inline constexpr auto TimePos = "time-pos";
inline constexpr auto Duration = "duration";
inline constexpr auto PausedForCache = "paused-for-cache";
inline constexpr auto DemuxerCacheTime = "demuxer-cache-time";
inline constexpr auto FileFormat = "file-format";
inline constexpr auto Volume = "volume";
inline constexpr auto Pause = "pause";
inline constexpr auto KeepAspect = "keepaspect";
inline constexpr auto Panscan = "panscan";
inline constexpr auto VideoUnscaled = "video-unscaled";
} // namespace MpvProperty

namespace MpvCommand {
inline constexpr auto LoadFile = "loadfile";
inline constexpr auto Seek = "seek";
inline constexpr auto Stop = "stop";
} // namespace MpvCommand
