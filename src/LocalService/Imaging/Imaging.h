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
};

Segmentation segment(const QImage& photo, Subject subject);

/// Fills in, from their surroundings, the pixels that are painted in `marks`, which is stretched to the photo.
QImage removeMarks(const QImage& photo, const QImage& marks);

/// Takes out noise and sharpens.
QImage clarify(const QImage& photo);

} // namespace Imaging
