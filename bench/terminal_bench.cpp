// What the terminal front-end writes to show a screen: bytes and time.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/terminal/graphics.h"
#include "platform/terminal/painter.h"
#include "platform/video.h"

namespace {

// A busy text screen: every cell a letter or box character, colours varying by row.
void fill(vpc::Video& v, int seed) {
  for (int r = 0; r < v.rows(); ++r)
    for (int c = 0; c < v.cols(); ++c) {
      uint8_t ch = (r + c + seed) % 5 == 0 ? uint8_t(0xC4) : uint8_t('A' + (r * 7 + c + seed) % 26);
      uint8_t attr = uint8_t(((r + seed) % 7 + 1) << 4 | ((c / 10 + seed) % 15 + 1));
      v.cellRef(r, c) = vpc::Cell{ch, attr};
    }
}

void BM_PresentFullScreenChange(benchmark::State& state) {
  vpc::Video v;
  vpc::term::Painter painter;
  vpc::term::Frame frame;
  std::string out;
  int seed = 0;
  fill(v, seed);
  vpc::term::frameFromVideo(v, frame);
  painter.paint(frame, 25, 80, out);
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fill(v, ++seed);
    out.clear();
    state.ResumeTiming();
    vpc::term::frameFromVideo(v, frame);
    painter.paint(frame, 25, 80, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_PresentFullScreenChange);

void BM_PresentOneCellChange(benchmark::State& state) {
  vpc::Video v;
  vpc::term::Painter painter;
  vpc::term::Frame frame;
  std::string out;
  fill(v, 0);
  vpc::term::frameFromVideo(v, frame);
  painter.paint(frame, 25, 80, out);
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    ++n;
    v.cellRef(12, 40) = vpc::Cell{uint8_t('0' + n % 10), 0x1E};
    v.setCursor(24, n % 80);
    out.clear();
    vpc::term::frameFromVideo(v, frame);
    painter.paint(frame, 25, 80, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_PresentOneCellChange);

// A 640 x 350 plot page in braille symbols, a few pixels changed before
// every picture, as while a plot is being drawn.
void BM_PresentGraphicsPageSymbols(benchmark::State& state) {
  vpc::Video v;
  v.setMode(0x10);
  for (int x = 60; x < 600; ++x) {
    v.writePixel(x, 40, 15);
    v.writePixel(x, 300, 15);
  }
  for (int y = 40; y <= 300; ++y) {
    v.writePixel(60, y, 15);
    v.writePixel(600, y, 15);
  }
  auto presenter = vpc::term::makeGraphicsPresenter(vpc::term::Protocol::Symbols);
  vpc::term::TermGeometry geo;
  std::string out;
  presenter->present(v, geo, vpc::term::GraphicsPresenter::Clock::now(), true, out);
  size_t bytes = 0;
  int x = 61;
  for (auto _ : state) {
    for (int k = 0; k < 8; ++k, ++x) {
      if (x >= 600) x = 61;
      v.writePixel(x, 40 + (x * 7) % 260, 0x89);  // exclusive or: every pass changes the page
    }
    out.clear();
    presenter->present(v, geo, vpc::term::GraphicsPresenter::Clock::now(), true, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_PresentGraphicsPageSymbols);

}  // namespace
