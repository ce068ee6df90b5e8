#pragma once

namespace quolmir {

// libjxl, as Debian builds it, writes its internal trace of a damaged JPEG XL file straight to the process's
// standard error ("./lib/jxl/dec_ans.cc:233: JXL_FAILURE: Invalid histogram bitstream."), several lines for
// each such file, and has no setting to stop it. quolmir-batch's standard error carries its report of
// the pictures, read by scripts, so those lines are taken out of it.
//
// Standard error then goes through a pipe to a small process of its own that passes every other line on
// unchanged and in order. It is a process rather than a thread so that what was written before a crash
// still comes out. It ignores the terminal's interrupt (the batch reports Ctrl-C itself, on standard error)
// and ends when the last writer of the pipe has gone. The program's exit waits for it to pass on what is
// left. Called first thing in main, before any thread is started; without a pipe or a process, standard
// error stays as it was.
void FilterLibraryTraceFromStderr();

// Whether what the program writes to standard error reaches a terminal, through the filter or not.
bool StderrIsTerminal();

// Ends the filter as the exit does (what was written is passed on first) and tells whether everything the
// program wrote to standard error got there: false when a write to it failed (a terminal gone, a full disk),
// in the program or in the filter. Standard error is the real one afterwards.
bool EndStderrFilter();

} // namespace quolmir
