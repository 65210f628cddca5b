#pragma once

#include "LocalService/Imaging/NetworkFile.h"

#include <QString>
#include <opencv2/dnn.hpp>

#include <memory>
#include <mutex>

namespace Imaging {

/// OpenCV's layers that compute `graph`. Its input and output are blobs in the order batch, channels, height, width.
/// Throws `Network::Unusable` for an operation that they cannot compute.
cv::dnn::Net netOf(const Network::Graph& graph);

/// A network that tells, for each pixel of a photo, how likely it belongs to a person (or an animal).
class PersonNetwork {
public:
    static constexpr int kSide = 256;

    /// Throws `Network::Unusable` for a file that is missing, damaged or holds another network, or whose SHA-256, in
    /// hexadecimal digits, is not `sha256` where that is given.
    static std::unique_ptr<PersonNetwork> load(const QString& path, const QByteArray& sha256 = {});

    /// `kSide` × `kSide` probabilities, for the whole photo stretched to a square. One at a time; any thread may call.
    cv::Mat1f probabilities(const cv::Mat3b& photo);

private:
    explicit PersonNetwork(cv::dnn::Net net) : net_(std::move(net)) {}

    std::mutex running_;
    cv::dnn::Net net_;
};

/// The file that scripts/install-packages.sh fetches into the data home of the user who runs the service, unless
/// MATTECRAFT_PERSON_NETWORK names another.
QString personNetworkPath();

/// The service's one network, loaded on first use; null where there is none, which it then says once. The installed
/// file must be the one fetched, byte for byte; one that the variable names was chosen on purpose and can differ.
PersonNetwork* personNetwork();

} // namespace Imaging
