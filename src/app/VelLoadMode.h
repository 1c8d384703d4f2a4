#pragma once

// What the root screen's table shows.
enum class VelLoadMode : int {
    Channels = 1,  // the selected channel's subcategory rows
    Search = 2,    // search results in groups of four
    Favorites = 3, // favorites in groups of four
};
