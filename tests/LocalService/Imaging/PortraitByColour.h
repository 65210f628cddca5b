#pragma once

#include "LocalService/Imaging/Imaging.h"
#include "Platform/Core/ImageCodec.h"
#include "support/Pictures.h"

/// Where the person network cannot be used: the portrait is cut out as a person all the same, by its colours, each
/// time that it is asked for.
inline void expectPortraitCutOutByColour()
{
    const QImage portrait = ImageCodec::decodeFile(SAMPLES_FOLDER "/portrait.jpg");
    for (int i = 0; i < 2; ++i) {
        const auto [mask, subject, isFound] = Imaging::segment(portrait, Imaging::Subject::automatic);
        EXPECT_EQ(subject, Imaging::Subject::person);
        EXPECT_THAT(mask.pixelColor(525, 735), IsColor(Qt::white, 8));
        EXPECT_THAT(mask.pixelColor(200, 900), IsColor(Qt::black));
    }
}
