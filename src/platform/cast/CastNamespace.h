#pragma once

// The four Cast V2 namespaces and the fixed endpoint ids.
namespace CastNamespace {
inline constexpr auto Connection = "urn:x-cast:com.google.cast.tp.connection";
inline constexpr auto Heartbeat = "urn:x-cast:com.google.cast.tp.heartbeat";
inline constexpr auto Receiver = "urn:x-cast:com.google.cast.receiver";
inline constexpr auto Media = "urn:x-cast:com.google.cast.media";

inline constexpr auto ReceiverId = "receiver-0";
inline constexpr auto Broadcast = "*";
} // namespace CastNamespace
