#pragma once

#include <opencv2/core.hpp>

#include <span>
#include <stdexcept>
#include <vector>

/// A neural network as a `.tflite` file stores it: tensors in the order batch, height, width, channels, and the
/// operations between them, in the order in which they run.
namespace Imaging::Network {

/// Why a file cannot be used; the message is for people.
struct Unusable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Tensor {
    std::vector<int> shape;
    /// Constant values, as `CV_32F` (half floats are widened) or `CV_32S`, in one row; empty where an operation
    /// computes the tensor.
    cv::Mat values;
};

enum class Operator {
    add,
    averagePool,
    convolution,
    depthwiseConvolution,
    hardSwish,
    logistic,
    multiply,
    relu,
    resizeBilinear,
    /// A transposed convolution with a bias, stored as a custom operator.
    transposedConvolution,
    /// Read, but computed by no layer.
    unknown,
};

enum class Padding { same, valid };
enum class Activation { none, relu, relu6 };

struct Operation {
    Operator kind = Operator::add;
    std::vector<int> inputs;
    std::vector<int> outputs;
    Padding padding = Padding::valid;
    cv::Size stride{1, 1};
    cv::Size dilation{1, 1};
    /// Of a pooling.
    cv::Size window;
    Activation activation = Activation::none;
    bool alignsCorners = false;
    bool hasHalfPixelCenters = false;
    /// Of an unknown operator: its number or its custom name.
    std::string name;
};

struct Graph {
    std::vector<Tensor> tensors;
    std::vector<Operation> operations;
    std::vector<int> inputs;
    std::vector<int> outputs;
};

/// The first graph in the file. Weights that the file keeps as half floats behind a conversion are read as floats, and
/// the conversions left out. Throws `Unusable` for anything that it does not understand or that points outside.
Graph readGraph(std::span<const uchar> file);

} // namespace Imaging::Network
