#pragma once

namespace Imaging {

/// Starts every thread of the pools that pictures' work is handed to, Qt's and OpenCV's, and keeps them for as long
/// as the program runs: a thread that could not start later, where memory is denied, would leave a picture's pieces
/// waiting for it without end. False where one could not start. Before the first picture; later calls give the first's
/// answer.
bool keepWorkers();

} // namespace Imaging
