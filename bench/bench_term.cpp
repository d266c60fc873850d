// Flushing a 25 x 80 screen to the terminal back end (writing to /dev/null) and to the
// virtual one, and decoding a burst of key bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/term/curses_backend.h"
#include "platform/term/keyboard.h"
#include "platform/term/terminal.h"

namespace {

// Paints every cell with text and colours that differ from the previous frame.
void paint(term::Screen& s, int frame) {
  // Each cell's character code is 33 plus (row + column + frame) modulo 200, so the code moves by
  // one whenever the frame number grows and every cell differs from the frame before. For example,
  // row 0, column 0 of frame 1 gets 34.
  for (int r = 0; r < s.rows(); ++r) {
    std::string line(static_cast<size_t>(s.cols()), ' ');
    for (int c = 0; c < s.cols(); ++c)
      line[static_cast<size_t>(c)] = static_cast<char>(33 + (r + c + frame) % 200);
    // The first attribute argument cycles through 16 values by row and frame, and the second
    // through 8 values that change every three rows, so the colours also change from frame to
    // frame.
    s.put(r, 0, line, term::make_attr((r + frame) % 16, (r / 3 + frame) % 8));
  }
}

// Both streams are opened on /dev/null in the member initialisers, before the constructor body
// runs. The back end is built last, after LINES and COLUMNS are set to the 25 x 80 size that the
// benchmarks' Screen uses.
struct DevNullTerminal {
  FILE* out = std::fopen("/dev/null", "w");
  FILE* in = std::fopen("/dev/null", "r");
  std::unique_ptr<term::CursesBackend> backend;
  DevNullTerminal() {
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    backend = std::make_unique<term::CursesBackend>(out, in, "xterm-256color");
  }
  // The back end was given both streams, so it is destroyed before they are closed.
  ~DevNullTerminal() {
    backend.reset();
    std::fclose(out);
    std::fclose(in);
  }
};

void BM_CursesFullRedraw(benchmark::State& state) {
  DevNullTerminal t;
  term::Screen s(25, 80);
  int frame = 0;
  for (auto _ : state) {
    paint(s, ++frame);
    t.backend->flush(s);
  }
}
BENCHMARK(BM_CursesFullRedraw);

void BM_CursesOneRowChanged(benchmark::State& state) {
  DevNullTerminal t;
  term::Screen s(25, 80);
  // The first paint and flush happen before the timed loop, so each iteration changes only one row
  // of an already drawn screen. The row is frame % 25 and its letter is 'a' + frame % 26, so rows
  // and letters keep changing between iterations.
  paint(s, 0);
  t.backend->flush(s);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    s.put(frame % 25, 0, std::string(80, static_cast<char>('a' + frame % 26)),
          term::make_attr(15, 1));
    t.backend->flush(s);
  }
}
BENCHMARK(BM_CursesOneRowChanged);

void BM_VirtualFullRedraw(benchmark::State& state) {
  term::VirtualScreenScope scope(25, 80);
  int frame = 0;
  for (auto _ : state) {
    paint(term::screen(), ++frame);
    // VirtualScreenScope provides the screen that term::screen() returns, and refresh pushes it to
    // the virtual back end.
    term::refresh();
  }
}
BENCHMARK(BM_VirtualFullRedraw);

void BM_DecodeKeyBurst(benchmark::State& state) {
  std::string burst;
  // The pattern is repeated 20 times. Throughput counts bytes of the string, so each non-ASCII
  // letter counts as more than one byte.
  for (int i = 0; i < 20; ++i) burst += "ab\x1b[A\x1b[15;5~żółw\x1b[5;5~\r";
  for (auto _ : state) benchmark::DoNotOptimize(term::decode_keys(burst));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(burst.size()));
}
BENCHMARK(BM_DecodeKeyBurst);

}  // namespace

BENCHMARK_MAIN();
