/*
 * Draws a percentage bar on standard error, but only when standard error is a terminal. last_
 * holds the last percent drawn, or -1 when no bar is on the line. Because of this, repeated
 * positions are skipped and ProgressEnded only clears a line that has a bar on it.
 */
#pragma once
// A progress bar on standard error, drawn only when it is a terminal.

#include <unistd.h>
#include <cstdio>

#include "core/progress.h"

namespace bv::cli {

class TerminalProgress : public ProgressView {
  public:
    TerminalProgress() : enabled_(isatty(STDERR_FILENO) == 1) {}

    void ProgressStarted() override { Draw(0); }
    void ProgressPosition(int percent) override {
        if (percent != last_) Draw(percent);
    }
    void ProgressEnded() override {
        if (!enabled_ || last_ < 0) return;
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        last_ = -1;
    }

  private:
    static constexpr int kBarWidth = 40;

    void Draw(int percent) {
        last_ = percent;
        if (!enabled_) return;
        // For 50 percent, 50 * 40 / 100 = 20 '#' characters are printed, and %*s pads the other 20
        // columns with spaces.
        const int filled = percent * kBarWidth / 100;
        std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled,
                     "########################################", kBarWidth - filled, "", percent);
        std::fflush(stderr);
    }

    bool enabled_;
    int last_ = -1;
};

}  // namespace bv::cli
