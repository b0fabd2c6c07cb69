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

// A VGA plot page: frame, curve, points, tick labels.
void plotPage(vpc::Video& v) {
  v.setMode(0x12);
  for (int x = 70; x < 580; ++x) v.writePixel(x, 70, 11), v.writePixel(x, 400, 11);
  for (int y = 70; y <= 400; ++y) v.writePixel(70, y, 11), v.writePixel(580, y, 11);
  for (int x = 100; x < 560; ++x) v.writePixel(x, 100 + (x - 100) * (x - 100) / 800, 14);
  for (int i = 0; i < 20; ++i)
    for (int d = -2; d <= 2; ++d) v.writePixel(120 + 20 * i, 90 + 10 * i + d, 9);
  for (int t = 0; t < 30; ++t)
    for (int d = 0; d < 6; ++d) v.writePixel(70 + 17 * t, 400 - d, 11);
}

// The crosshair of the interactive loops: 0.3 inch arms by exclusive or.
void cross(vpc::Video& v, int x, int y) {
  for (int d = -19; d <= 19; ++d) v.writePixel(x + d, y, 0x87);
  for (int d = -19; d <= 19; ++d)
    if (d) v.writePixel(x, y + d, 0x87);
}

const vpc::term::Protocol kModes[] = {vpc::term::Protocol::Kitty, vpc::term::Protocol::Sixel,
                                      vpc::term::Protocol::Symbols};

// Blinks of the crosshair at (x, y), drawn and rubbed out, each shown: the
// bytes sent per blink and per second.
void measureBlinks(benchmark::State& state, vpc::Video& v, vpc::term::GraphicsPresenter& presenter,
                   const vpc::term::TermGeometry& geo, vpc::term::GraphicsPresenter::Clock::time_point now, int x,
                   int y) {
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      cross(v, x, y);
      out.clear();
      presenter.present(v, geo, now, true, out);
      bytes += out.size();
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_blink"] = benchmark::Counter(double(bytes) / double(state.iterations()));
  state.counters["bytes_per_s"] = benchmark::Counter(double(bytes) / double(state.iterations()) / 0.36);
}

// Bytes of one blink (crosshair drawn and shown, rubbed out and shown) on a
// terminal of 10 x 20 pixel cells. A blink takes about 0.36 s, so bytes per
// second are about 2.8 times the bytes per blink.
void BM_Blink(benchmark::State& state) {
  vpc::Video v;
  plotPage(v);
  auto presenter = vpc::term::makeGraphicsPresenter(kModes[state.range(0)]);
  vpc::term::TermGeometry geo{30, 100, 10, 20};
  std::string out;
  auto now = vpc::term::GraphicsPresenter::Clock::now();
  presenter->present(v, geo, now, true, out);
  measureBlinks(state, v, *presenter, geo, now, 300, 200);
}
BENCHMARK(BM_Blink)->Arg(0)->Arg(1)->Arg(2)->ArgName("kitty0_sixel1_symbols2");

// The same after the crosshair went across the page from where it stood in
// the last whole picture.
void BM_BlinkFarFromThePicture(benchmark::State& state) {
  vpc::Video v;
  plotPage(v);
  auto presenter = vpc::term::makeGraphicsPresenter(kModes[state.range(0)]);
  vpc::term::TermGeometry geo{30, 100, 10, 20};
  std::string out;
  auto now = vpc::term::GraphicsPresenter::Clock::now();
  cross(v, 100, 120);
  presenter->present(v, geo, now, true, out);
  cross(v, 100, 120);
  cross(v, 560, 420);
  presenter->present(v, geo, now, true, out);
  measureBlinks(state, v, *presenter, geo, now, 560, 420);
}
BENCHMARK(BM_BlinkFarFromThePicture)->Arg(0)->Arg(1)->ArgName("kitty0_sixel1");

// A whole new frame: the time to make it (its bytes beside).
void BM_WholeFrame(benchmark::State& state) {
  vpc::Video v;
  plotPage(v);
  auto presenter = vpc::term::makeGraphicsPresenter(kModes[state.range(0)]);
  vpc::term::TermGeometry geo{30, 100, 10, 20};
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    presenter->invalidate();
    out.clear();
    presenter->present(v, geo, vpc::term::GraphicsPresenter::Clock::now(), true, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_WholeFrame)->Arg(0)->Arg(1)->Arg(2)->ArgName("kitty0_sixel1_symbols2")->Unit(benchmark::kMillisecond);

// A whole new frame of symbols for a plate: the plot beside its title
// block set out in cells (a block of a plate's size and lines).
void BM_WholePlateFrameOfSymbols(benchmark::State& state) {
  vpc::Video v;
  plotPage(v);
  vpc::Video::TextBlock block{70, 410, 580, 470, {}, 11};
  for (int box = 0; box < 3; ++box) {
    block.boxes.emplace_back();
    for (int strip = 0; strip < 2; ++strip)
      block.boxes.back().push_back({"DIAMETER:  casing: 0.1520  intake: 0.1520", "SCREEN:  top: 24.00  base: 122.0",
                                    "THICKNESS: 122.0"});
  }
  for (int x = 70; x < 580; ++x) v.writePixel(x, 410, 11), v.writePixel(x, 470, 11);
  v.noteTextBlock(block);
  auto presenter = vpc::term::makeGraphicsPresenter(vpc::term::Protocol::Symbols);
  vpc::term::TermGeometry geo{30, 100, 10, 20};
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    presenter->invalidate();
    out.clear();
    presenter->present(v, geo, vpc::term::GraphicsPresenter::Clock::now(), true, out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = benchmark::Counter(double(bytes) / double(state.iterations()));
}
BENCHMARK(BM_WholePlateFrameOfSymbols)->Unit(benchmark::kMillisecond);

}  // namespace
