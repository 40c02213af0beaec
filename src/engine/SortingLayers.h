#pragma once
// The named sorting layers, back to front. The order is fixed: every renderer, sorting group and canvas
// names one of these, and a later layer always draws over an earlier one whatever the orders inside.
//
//   0 Background  scene backdrops
//   1 Default     anything that names no layer
//   2 Board       board squares and borders
//   3 Items       blocks, bonuses, obstacles
//   4 Effects     particles, beams, flying pieces
//   5 UI          the in-level interface and pictures flying to it
//   6 Popups      popups and what a tutorial lifts above its dimming
//   7 Overlay     fades and debug drawing over everything
#include <string>
#include <string_view>
#include <vector>

namespace tapfall::engine {

class SortingLayers {
  public:
    // Every layer name, back to front.
    static const std::vector<std::string>& Names();
    // Index of a layer name, or -1 when there is no such layer.
    static int Find(std::string_view name);
    // Index of a layer name; an unknown name sorts as "Default", as a misspelt layer should still show.
    static int IndexOf(std::string_view name);
    static int DefaultIndex();
};

}  // namespace tapfall::engine
