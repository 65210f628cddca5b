#pragma once

#include <QImage>

/// Blur fusion written plainly on full-size float matrices: the oracle and the yardstick for `openCVConvert`.
/// It takes for granted that the subject can be refined.
QImage stepByStepCutout(const QImage& photo, const QImage& mask);
