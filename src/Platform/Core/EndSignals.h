#pragma once

/// Lets Ctrl-C, a hang-up or a request to terminate end the main loop, so that the program finishes what it is
/// writing and ends as it does when its window is closed. The same signal a second time ends it at once.
void quitOnEndSignals();
