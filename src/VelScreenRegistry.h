#pragma once

// Registers every screen the storyboards and interface files name, in one place, before the
// application delegate builds the first screen. Registration is explicit because static
// registrars in libraries would be dropped by the linker.
void registerScreens();
