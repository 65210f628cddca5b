/*
 * Holds the single table of screen factories, created on first use with every factory empty.
 */
#include "mattecraft/Utils/Routes/PhotoDestinations.h"

PhotoDestinations& PhotoDestinations::shared()
{
    static PhotoDestinations destinations;
    return destinations;
}
