#pragma once

/// Tells the pickers which screens a picked photo goes on to.
void installPhotoDestinations();
