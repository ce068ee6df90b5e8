#pragma once

#include "stderrfilter.h"

#include <QtGlobal>

namespace quolmir::cli {

// Drawn on standard error when it is a terminal. Its writes go through the trace filter, which tells at the
// end whether they reached the terminal (EndStderrFilter).
class ProgressBar {
public:
    explicit ProgressBar(qsizetype total) : total_(total), enabled_(StderrIsTerminal()) {}
    void show(qsizetype done) const {
        if (!enabled_ || total_ == 0)
            return;
        constexpr int width = 30;
        const int filled = int(done * width / total_);
        std::fprintf(stderr, "\r[%s%s] %lld/%lld", QByteArray(filled, '#').constData(),
                     QByteArray(width - filled, '.').constData(), qlonglong(done), qlonglong(total_));
        if (done == total_)
            std::fputc('\n', stderr);
        std::fflush(stderr);
    }
    // The bar's last state on a line of its own, also when the batch was stopped part-way, so that the summary
    // lines after it start on their own lines.
    void end(qsizetype done) const {
        show(done);
        if (enabled_ && total_ > 0 && done != total_) {
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
    }
    void clearLine() const {
        if (enabled_)
            std::fputs("\r\033[K", stderr);
    }

private:
    qsizetype total_;
    bool enabled_;
};

} // namespace quolmir::cli
