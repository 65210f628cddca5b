#pragma once

#include <QImage>

#include <stdexcept>

/// What the service's tasks do to pixels. Any thread may call; a failure gives a null image.
namespace Imaging {

/// Thrown by an imaging task that has used up its share of processor time.
struct OutOfTime : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The values are those on the wire.
enum class Subject { automatic, person, object, stamp };

struct Segmentation {
    /// Grey, white on the subject. It has the photo's size, up to 2048 pixels a side.
    QImage mask;
    /// What the photo was treated as; never `automatic`.
    Subject subject = Subject::object;
    /// False where the photo holds nothing of the kind asked for, which only a stamp and people are tried for. The mask
    /// is then empty.
    bool isFound = true;
};

/// The seconds of processor time that a task may take on a picture of 12 megapixels, counted on the thread that runs
/// it; past them, it throws `OutOfTime`. A task gets them in proportion to its picture's pixels, but a small picture no
/// less than a quarter of them.
using Allowance = double;
inline constexpr Allowance kUsualAllowance = 10;

/// A picture with nothing on its backdrop gives an empty mask.
Segmentation segment(const QImage& photo, Subject subject, Allowance allowance = kUsualAllowance);

/// Fills in, from their surroundings, the pixels that are painted in `marks`, which is stretched to the photo. Only
/// opaque pixels colour a fill. Of a photo that is see-through anywhere, the result keeps the alpha, and a mark's
/// outline follows that of its surroundings.
QImage removeMarks(const QImage& photo, const QImage& marks, Allowance allowance = kUsualAllowance);

/// Takes out noise and sharpens. Of a photo that is see-through anywhere, the result keeps the alpha.
QImage clarify(const QImage& photo, Allowance allowance = kUsualAllowance);

/// Loads the person network, unless that is done, and says once where there is none: the service calls it as it
/// starts, so that no one learns of a missing network only at the first cut-out.
bool hasPersonNetwork();

} // namespace Imaging
