#pragma once

#include "LocalService/Imaging/Matrices.h"

#include <optional>

/// First guesses at where the subject is, for GrabCut to settle. They all work on a reduced copy of the photo.
namespace Imaging {

/// Whatever lies in none of the regions is probably background.
struct Seeds {
    cv::Mat1b background;
    cv::Mat1b likelySubject;
    cv::Mat1b subject;
};

/// For a subject on a plain or softly graded backdrop; nothing for any other photo.
std::optional<Seeds> seedsOnPlainBackdrop(const cv::Mat3b& photo);

/// For a busy photo of a thing that stands clear of the edges.
Seeds seedsForObject(const cv::Mat3b& photo);

/// For a busy photo of a person, from the shoulders down to the bottom edge.
Seeds seedsForPerson(const cv::Mat3b& photo, const cv::Rect& face);

/// An upright oval of skin colour with features in it.
std::optional<cv::Rect> findFace(const cv::Mat3b& photo);

} // namespace Imaging
