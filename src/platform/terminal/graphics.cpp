#include "platform/terminal/graphics.h"

#include <cstdio>
#include <string>

namespace vpc::term {

namespace {

// The text the program wrote into the page, with a line saying the picture
// itself is not shown (below the text when the terminal has room).
class ShadowTextPresenter : public GraphicsPresenter {
 public:
  void compose(const Video& v, int rows, int /*cols*/, Frame& f) override {
    const ModeInfo& m = v.mode();
    int gridRows = v.rows();
    int frameRows = rows > gridRows ? gridRows + 1 : gridRows;
    if (f.rows != frameRows || f.cols != v.cols()) f.resize(frameRows, v.cols());
    for (int r = 0; r < gridRows; ++r)
      for (int c = 0; c < f.cols; ++c) f.at(r, c) = v.cell(r, c);
    f.cursorRow = v.cursorRow();
    f.cursorCol = v.cursorCol();
    if (frameRows == gridRows) return;
    char line[96];
    std::snprintf(line, sizeof line, "Graphics screen %d x %d: the picture is not shown in this terminal.",
                  m.width, m.height);
    std::string text = line;
    for (int c = 0; c < f.cols; ++c)
      f.at(gridRows, c) = Cell{uint8_t(c < int(text.size()) ? text[c] : ' '), 0x07};
  }
};

}  // namespace

std::unique_ptr<GraphicsPresenter> makeGraphicsPresenter(GraphicsOutput) {
  return std::make_unique<ShadowTextPresenter>();
}

}  // namespace vpc::term
