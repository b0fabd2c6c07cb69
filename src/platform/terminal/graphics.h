// How a graphics page is shown in the terminal.
#pragma once
#include <memory>

#include "platform/terminal/painter.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"

namespace vpc::term {

class GraphicsPresenter {
 public:
  virtual ~GraphicsPresenter() = default;
  // Build the cell frame for a graphics page on a terminal of rows x cols.
  // A presenter that draws images would also emit them here.
  virtual void compose(const Video& v, int rows, int cols, Frame& f) = 0;
};

std::unique_ptr<GraphicsPresenter> makeGraphicsPresenter(GraphicsOutput how);

}  // namespace vpc::term
