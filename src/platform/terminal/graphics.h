// How a graphics page is shown in the terminal: as a kitty or sixel image,
// or as Unicode block symbols, always over the 80 x 25 cells at the
// terminal's top-left that the program lays its screens out in.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/terminal.h"
#include "platform/video.h"

namespace vpc::term {

// Symbols are chafa's braille dots and block elements; HalfBlocks, for the
// Linux console whose fonts have no braille, the CP437 upper half block in
// two colours.
enum class Protocol { Kitty, Sixel, Symbols, HalfBlocks };

// Value of an environment variable, nullptr when unset.
using EnvLookup = std::function<const char*(const char*)>;
// Ask the terminal for its primary device attributes (the parameters of its
// "ESC [ ? ... c" answer); nullopt when it does not answer in time.
using AttributeQuery = std::function<std::optional<std::vector<int>>()>;

// The protocol for --graphics: as asked, or for auto from the environment
// (kitty, then sixel by name), then from the terminal's answer (attribute 4
// is sixel graphics), else symbols. The terminal is asked only when the
// environment leaves the choice open. Symbols on TERM=linux are half blocks.
Protocol chooseProtocol(GraphicsOutput how, const EnvLookup& env, const AttributeQuery& askAttributes);

// Cut a primary device attributes answer out of bytes read from the terminal
// and put its parameters in `attributes`; false (bytes untouched) while no
// complete answer is there.
bool takeDeviceAttributes(std::string& bytes, std::vector<int>& attributes);

// The terminal's size in cells and, when it says, in pixels per cell.
struct TermGeometry {
  int rows = 25, cols = 80;
  int cellWidth = 0, cellHeight = 0;  // 0: unknown
};

class GraphicsPresenter {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~GraphicsPresenter() = default;
  // Append the bytes that bring the terminal to the graphics page of `v`:
  // nothing when the page has not changed since it was last drawn. Unless
  // `urgent`, a page drawn less than a frame time (1/30 s) ago is left for
  // a later call, so fast drawing is not sent picture by picture.
  virtual void present(const Video& v, const TermGeometry& g, Clock::time_point now, bool urgent,
                       std::string& out) = 0;
  // The terminal's contents are unknown (resize, back from a child): the
  // next present draws everything.
  virtual void invalidate() = 0;
  // The picture goes (back to text, or a notice takes the screen): append
  // what removes it where clearing the screen would not. The next present
  // draws everything.
  virtual void leave(std::string& out) = 0;
};

// Symbols: braille, block elements and, where the terminal draws them
// itself rather than from a font that may lack them, sextants.
bool drawsSextants(const EnvLookup& env);
std::unique_ptr<GraphicsPresenter> makeGraphicsPresenter(Protocol protocol, bool sextants = false);

}  // namespace vpc::term
