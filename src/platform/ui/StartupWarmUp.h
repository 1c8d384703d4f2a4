#pragma once

// Work the first window waits on that needs no window: connecting to the session and system
// buses (the accessibility bridge connects while the window is first shown, and a bus that
// has to be started first takes tens of milliseconds), reading the font configuration and
// making the system's network monitor.
// Done on a pool thread while the main thread builds the screens; whoever needs a bus or a
// font later finds it ready, or waits no longer than it would have.
namespace StartupWarmUp {
void begin();
}
