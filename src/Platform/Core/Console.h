#pragma once

#include <QString>

/// Writes a line to standard output, for whoever watches the program run; it reaches no log file.
void printLine(const QString& text);
