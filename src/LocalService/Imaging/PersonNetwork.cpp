/*
 * Translates a graph of tensors and operations into an OpenCV net, and loads, checks and runs the
 * one that finds people. The builder walks the operations in their stored order, turns each into
 * one or two layers and remembers which layer last computed each tensor, so that later layers
 * connect to it. Loading goes from the file's bytes through the hash, the graph and the shape
 * checks to a trial run; a failure on that way arrives as Unusable. Shapes keep the file's order
 * of batch, height, width, channels until weights are permuted, while the net itself works with
 * channels before height and width. One shared network is loaded at most once, and a lock lets one
 * photo through it at a time.
 */
#include "LocalService/Imaging/PersonNetwork.h"

#include "LocalService/Imaging/Imaging.h"
#include "LocalService/Imaging/Matrices.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStandardPaths>

namespace Imaging {
namespace {

using namespace Network;

// Layers carry the name of the tensor that they compute, so tensor 7 comes from layer t7.
std::string nameOf(int tensor)
{
    return "t" + std::to_string(tensor);
}

// Only for messages: 1, 256, 256, 3 reads 1×256×256×3, and an empty shape gives an empty text.
std::string sizeOf(const std::vector<int>& shape)
{
    std::string text;
    for (const int side : shape)
        text += (text.empty() ? "" : "×") + std::to_string(side);
    return text;
}

/// Builds the net one operation at a time, keeping which layer computes which tensor.
class Builder {
public:
    explicit Builder(const Graph& graph) : graph_(graph), producers_(graph.tensors.size(), -1)
    {
        // Must come before the lines below, which read the first input without a further test.
        if (graph.inputs.size() != 1 || graph.outputs.size() != 1)
            throw Unusable("it has not one input and one output");
        // The net's input layer has the id 0.
        producers_[size_t(graph.inputs[0])] = 0;
        net_.setInputsNames({nameOf(graph.inputs[0])});
    }

    // The order of the operations is taken as given: one that reads a tensor computed only later
    // is refused in addLayer, not moved.
    cv::dnn::Net build()
    {
        for (const Operation& operation : graph_.operations)
            add(operation);
        // A forward run without a layer's name returns what the last layer gives, so the graph's
        // output has to come from the last operation. The test for emptiness goes first, as back()
        // needs an element.
        if (graph_.operations.empty() || graph_.operations.back().outputs[0] != graph_.outputs[0])
            throw Unusable("its last operation does not give its output");
        return net_;
    }

private:
    const Tensor& tensor(int index) const { return graph_.tensors[size_t(index)]; }

    // Here input is the position among the operation's inputs, not the tensor's index: 1 for
    // weights or a size, 2 for a bias.
    const Tensor& constant(const Operation& operation, size_t input) const
    {
        if (input >= operation.inputs.size() || tensor(operation.inputs[input]).values.empty())
            throw Unusable("an operation lacks its weights");
        return tensor(operation.inputs[input]);
    }

    /// The shape in the order batch, height, width, channels.
    cv::Vec4i shapeOf(int index) const
    {
        const std::vector<int>& shape = tensor(index).shape;
        if (shape.size() != 4)
            throw Unusable("it holds a tensor of " + std::to_string(shape.size()) + " dimensions");
        return {shape[0], shape[1], shape[2], shape[3]};
    }

    /// Adds a layer that takes the computed tensors among `inputs`, in their order.
    void addLayer(cv::dnn::LayerParams& params, const std::string& type, const std::string& name,
                  const std::vector<int>& inputs, int output)
    {
        params.name = name;
        params.type = type;
        const int id = net_.addLayer(name, type, params);
        // The slot counts the layer's inputs from 0 in the order given, which matters to Scale,
        // whose second input is the factor. Constants are not passed here; they travel as blobs or
        // parameters.
        for (int slot = 0; const int input : inputs) {
            // Still -1 where no layer has computed the tensor, which also holds for a constant
            // used as an ordinary input.
            if (producers_[size_t(input)] < 0)
                throw Unusable("an operation uses a tensor before it is computed");
            net_.connect(producers_[size_t(input)], 0, id, slot++);
        }
        // Recorded only after the connections, so that a layer may read and replace the same
        // tensor, as an activation does.
        producers_[size_t(output)] = id;
    }

    // An activation fused into an operation becomes a layer of its own. For tensor 7 with relu6,
    // t7.linear computes the raw values and is noted as the producer of 7; then t7 reads tensor 7,
    // and so connects to t7.linear, and takes its place as the producer. Later operations thus see
    // only the activated values.
    void addWithActivation(cv::dnn::LayerParams& params, const std::string& type, const Operation& operation,
                           const std::vector<int>& inputs)
    {
        const int output = operation.outputs[0];
        if (operation.activation == Activation::none)
            return addLayer(params, type, nameOf(output), inputs, output);
        addLayer(params, type, nameOf(output) + ".linear", inputs, output);
        cv::dnn::LayerParams activation;
        if (operation.activation == Activation::relu6) {
            activation.set("min_value", 0.0f);
            activation.set("max_value", 6.0f);
        }
        addLayer(activation, operation.activation == Activation::relu ? "ReLU" : "ReLU6", nameOf(output), {output},
                 output);
    }

    void add(const Operation& operation)
    {
        const int input = operation.inputs[0];
        const int output = operation.outputs[0];
        cv::dnn::LayerParams params;
        switch (operation.kind) {
        case Operator::convolution:
        case Operator::depthwiseConvolution:
            return addConvolution(operation);
        case Operator::transposedConvolution:
            return addTransposedConvolution(operation);
        case Operator::averagePool:
            return addAveragePool(operation);
        case Operator::resizeBilinear:
            return addResize(operation);
        case Operator::add:
        case Operator::multiply:
            return addElementwise(operation);
        case Operator::relu:
            return addLayer(params, "ReLU", nameOf(output), {input}, output);
        case Operator::hardSwish:
            return addLayer(params, "HardSwish", nameOf(output), {input}, output);
        case Operator::logistic:
            return addLayer(params, "Sigmoid", nameOf(output), {input}, output);
        // Leaves the switch for the throw below; the other cases return.
        case Operator::unknown:
            break;
        }
        throw Unusable("it uses an operator that is not understood (" + operation.name + ")");
    }

    /// The weights with their axes in `order`, as OpenCV's layers take them, from the order of their stored shape.
    static cv::Mat permuted(const Tensor& weights, const std::vector<int>& order)
    {
        // Read as floats, the layers' only type, even where a damaged file stores integers.
        const cv::Mat stored(weights.shape, CV_32F, const_cast<uchar*>(weights.values.data));
        // The header above only views the graph's values under their full shape, while transposeND
        // allocates the result. The net's weights therefore stay valid once the graph is gone.
        // With the order 0, 3, 1, 2, a shape of 16, 3, 3, 8 becomes 16, 8, 3, 3.
        cv::Mat result;
        cv::transposeND(stored, order, result);
        return result;
    }

    // Shared by convolutions and poolings. A cv::Size is width first, whereas the stored shapes
    // have the height first, so callers swap the two.
    static void setWindow(cv::dnn::LayerParams& params, cv::Size kernel, const Operation& operation)
    {
        params.set("kernel_h", kernel.height);
        params.set("kernel_w", kernel.width);
        params.set("stride_h", operation.stride.height);
        params.set("stride_w", operation.stride.width);
        // OpenCV pads as TensorFlow does: where the total is odd, the extra row and column go at the bottom and right.
        params.set("pad_mode", operation.padding == Padding::same ? "SAME" : "VALID");
    }

    void addConvolution(const Operation& operation)
    {
        const bool isDepthwise = operation.kind == Operator::depthwiseConvolution;
        const cv::Vec4i in = shapeOf(operation.inputs[0]);
        const cv::Vec4i out = shapeOf(operation.outputs[0]);
        const Tensor& weights = constant(operation, 1);
        const std::vector<int>& kernel = weights.shape;
        // Stored as outputs, height, width, inputs; a depthwise one as 1, height, width, outputs.
        const int channelsPerGroup = isDepthwise ? 1 : in[3];
        // The number of dimensions is tested first, since the other tests index up to 3. A
        // depthwise convolution may give several outputs for each input channel: 16 channels in
        // and 32 out pass, as 32 % 16 is 0, but 40 out would not.
        if (kernel.size() != 4 || kernel[isDepthwise ? 3 : 0] != out[3] ||
            kernel[isDepthwise ? 0 : 3] != channelsPerGroup || (isDepthwise && out[3] % in[3] != 0))
            throw Unusable("a convolution's weights do not fit its tensors");

        const int outputs = out[3];

        cv::dnn::LayerParams params;
        setWindow(params, {kernel[2], kernel[1]}, operation);
        params.set("dilation_h", operation.dilation.height);
        params.set("dilation_w", operation.dilation.width);
        params.set("num_output", outputs);
        // Depthwise means one group for each input channel. With 16 channels in, 32 out and
        // weights of 1, 3, 3, 32, the blob becomes 32, 1, 3, 3 in 16 groups: each filter sees one
        // channel.
        params.set("group", isDepthwise ? in[3] : 1);
        // OpenCV wants outputs, inputs, height, width.
        params.blobs = {permuted(weights, isDepthwise ? std::vector{3, 0, 1, 2} : std::vector{0, 3, 1, 2})};
        // A third input is the bias, which is optional here. Its blob has to follow the weights,
        // and bias_term announces it.
        if (operation.inputs.size() > 2) {
            params.set("bias_term", true);
            params.blobs.push_back(biasOf(operation, outputs));
        }
        addWithActivation(params, "Convolution", operation, {operation.inputs[0]});
    }

    // One float for each output channel; integers are refused rather than converted. The clone
    // gives the net its own copy, apart from the graph.
    cv::Mat biasOf(const Operation& operation, int outputs) const
    {
        const Tensor& bias = constant(operation, 2);
        if (int(bias.values.total()) != outputs || bias.values.depth() != CV_32F)
            throw Unusable("a bias does not fit its tensors");
        return bias.values.clone();
    }

    void addTransposedConvolution(const Operation& operation)
    {
        const cv::Vec4i in = shapeOf(operation.inputs[0]);
        const cv::Vec4i out = shapeOf(operation.outputs[0]);
        const Tensor& weights = constant(operation, 1);
        const std::vector<int>& kernel = weights.shape;
        // Stored as outputs, height, width, inputs; OpenCV wants inputs, outputs, height, width.
        if (kernel.size() != 4 || kernel[0] != out[3] || kernel[3] != in[3])
            throw Unusable("a transposed convolution's weights do not fit its tensors");
        const int outputs = kernel[0];
        const int rows = kernel[1];
        const int columns = kernel[2];
        // Only where no padding is needed, as in a network that doubles its size with a 2 × 2 kernel.
        const int spareRows = (in[1] - 1) * operation.stride.height + rows - out[1];
        // For 128 columns in, a stride of 2, a kernel of 2 and 256 columns out, 127 × 2 + 2 − 256
        // leaves 0. A kernel of 3 would leave 1 and be refused.
        const int spareColumns = (in[2] - 1) * operation.stride.width + columns - out[2];
        if (spareRows != 0 || spareColumns != 0)
            throw Unusable("a transposed convolution would need padding");

        cv::dnn::LayerParams params;
        params.set("kernel_h", rows);
        params.set("kernel_w", columns);
        params.set("stride_h", operation.stride.height);
        params.set("stride_w", operation.stride.width);
        params.set("num_output", outputs);
        // Set without a condition, unlike in a plain convolution: biasOf throws where the third
        // input is absent.
        params.set("bias_term", true);
        params.blobs = {permuted(weights, {3, 0, 1, 2}), biasOf(operation, outputs)};
        addLayer(params, "Deconvolution", nameOf(operation.outputs[0]), {operation.inputs[0]}, operation.outputs[0]);
    }

    void addAveragePool(const Operation& operation)
    {
        const cv::Vec4i in = shapeOf(operation.inputs[0]);
        cv::dnn::LayerParams params;
        params.set("pool", "ave");
        // A window over the whole picture gives one mean for each channel, which OpenCV has as
        // global pooling, with no kernel or stride to set.
        if (operation.window == cv::Size(in[2], in[1]) && operation.padding == Padding::valid) {
            params.set("global_pooling", true);
        } else {
            // An operation's window is 0 × 0 unless it was set.
            if (operation.window.width < 1 || operation.window.height < 1)
                throw Unusable("a pooling has no window");
            setWindow(params, operation.window, operation);
            // The padding is left out of the average.
            params.set("ave_pool_padded_area", false);
        }
        addWithActivation(params, "Pooling", operation, {operation.inputs[0]});
    }

    void addResize(const Operation& operation)
    {
        const Tensor& size = constant(operation, 1);
        // The constant holds height, then width, as integers. It must agree with the output
        // tensor's shape, from which the layer's parameters are then taken.
        if (size.values.total() != 2 || size.values.depth() != CV_32S)
            throw Unusable("a resize has no size");
        const cv::Vec4i out = shapeOf(operation.outputs[0]);
        if (size.values.at<int>(0) != out[1] || size.values.at<int>(1) != out[2])
            throw Unusable("a resize's size does not fit its output");
        cv::dnn::LayerParams params;
        params.set("interpolation", "bilinear");
        params.set("height", out[1]);
        params.set("width", out[2]);
        params.set("align_corners", operation.alignsCorners);
        params.set("half_pixel_centers", operation.hasHalfPixelCenters);
        addLayer(params, "Resize", nameOf(operation.outputs[0]), {operation.inputs[0]}, operation.outputs[0]);
    }

    void addElementwise(const Operation& operation)
    {
        if (operation.inputs.size() != 2)
            throw Unusable("an addition or product has not two inputs");
        int first = operation.inputs[0];
        int second = operation.inputs[1];
        cv::Vec4i big = shapeOf(first);
        cv::Vec4i small = shapeOf(second);
        // Puts the tensor with the larger picture first, as Scale below needs. Addition and
        // multiplication give the same in either order. A first input of 1, 1, 1, 16 and a second
        // of 1, 64, 64, 16 are swapped, as 4096 > 1.
        if (small[1] * small[2] > big[1] * big[2]) {
            std::swap(first, second);
            std::swap(big, small);
        }
        cv::dnn::LayerParams params;
        if (big == small) {
            params.set("operation", operation.kind == Operator::add ? "sum" : "prod");
            return addWithActivation(params, "Eltwise", operation, {first, second});
        }
        // A channel's weight, spread over the picture: the attention that these networks give their channels.
        if (operation.kind != Operator::multiply || small != cv::Vec4i(big[0], 1, 1, big[3]))
            throw Unusable("it combines tensors of the sizes " + sizeOf(tensor(first).shape) + " and " +
                           sizeOf(tensor(second).shape));
        // Axis 1 is the channel in the net's order, so each of the 16 factors in that example
        // multiplies its channel's 64 × 64 values.
        params.set("axis", 1);
        addWithActivation(params, "Scale", operation, {first, second});
    }

    // Only referred to, so the graph has to outlive the builder.
    const Graph& graph_;
    // For each tensor's index, the id of the layer that last computed it, or -1.
    std::vector<int> producers_;
    cv::dnn::Net net_;
};

// Stretches the photo to the network's square and maps 0 to 255 onto 0 to 1, so 128 becomes about
// 0.502. blobFromImage then adds the batch and moves the channels ahead of height and width,
// keeping their own order.
cv::Mat blobOf(const cv::Mat3b& photo)
{
    cv::Mat3f floats;
    resized(photo, {PersonNetwork::kSide, PersonNetwork::kSide}).convertTo(floats, CV_32F, 1 / 255.0);
    return cv::dnn::blobFromImage(floats);
}

} // namespace

// The graph can go once this returns, because the layers hold copies of their weights.
cv::dnn::Net netOf(const Network::Graph& graph)
{
    return Builder(graph).build();
}

std::unique_ptr<PersonNetwork> PersonNetwork::load(const QString& path, const QByteArray& sha256)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Unusable(file.exists() ? "it cannot be read" : "there is no such file");
    // Kept until the end of the function, since the graph is read from a view of these bytes. The
    // hash below is compared as text, and toHex writes lowercase digits, so the expected one must
    // be lowercase too.
    const QByteArray bytes = file.readAll();
    // Most changed weights still make a network, one that cuts out badly.
    if (!sha256.isEmpty() && QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != sha256)
        throw Unusable("it is not the file that was fetched, as its SHA-256 differs");
    const Graph graph = readGraph({reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size())});

    const std::vector<int> input{1, kSide, kSide, 3};
    const std::vector<int> output{1, kSide, kSide, 1};
    // The counts are tested before the first entries are indexed. The shapes are fixed because
    // probabilities feeds exactly this square with three channels and reads one value per pixel.
    if (graph.inputs.size() != 1 || graph.outputs.size() != 1 ||
        graph.tensors[size_t(graph.inputs[0])].shape != input ||
        graph.tensors[size_t(graph.outputs[0])].shape != output)
        throw Unusable("it holds another network, whose input is " +
                       (graph.inputs.empty() ? "missing" : sizeOf(graph.tensors[size_t(graph.inputs[0])].shape)));

    // A first run settles the layers, and shows a net that OpenCV cannot compute after all.
    try {
        // The constructor is private, which std::make_unique could not reach.
        std::unique_ptr<PersonNetwork> network(new PersonNetwork(netOf(graph)));
        // The grey picture's result is dropped; only whether it can be computed counts. A failed
        // CV_Assert in there throws cv::Exception too, and so ends as Unusable below, while an
        // Unusable from netOf passes through unchanged.
        network->probabilities(cv::Mat3b(kSide, kSide, cv::Vec3b::all(128)));
        return network;
    } catch (const cv::Exception& error) {
        throw Unusable(std::string("OpenCV cannot run it: ") + error.err);
    }
}

cv::Mat1f PersonNetwork::probabilities(const cv::Mat3b& photo)
{
    // Prepared before the lock, so that a waiting thread has its blob ready and only the use of
    // the net is serialised.
    const cv::Mat blob = blobOf(photo);
    const std::scoped_lock lock(running_);
    net_.setInput(blob);
    const cv::Mat result = net_.forward();
    // Guards the view below, which reads 256 × 256 = 65536 floats whatever the result's dimensions
    // are.
    CV_Assert(result.depth() == CV_32F && result.total() == size_t(kSide * kSide));
    // The result may share the net's memory, which the next run can overwrite. The clone is made
    // while the lock is still held, as the lock ends only after the returned value is built.
    return cv::Mat1f(kSide, kSide, const_cast<float*>(result.ptr<float>())).clone();
}

QString personNetworkPath()
{
    // A variable that is set but empty counts as unset, here and in personNetwork.
    const QString chosen = qEnvironmentVariable("MATTECRAFT_PERSON_NETWORK");
    return chosen.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                  "/mattecraft/Models/selfie_segmentation.tflite"
                            : chosen;
}

PersonNetwork* personNetwork()
{
    static std::once_flag isLoaded;
    static std::unique_ptr<PersonNetwork> network;
    // Threads that come during the first load wait for it. The lambda catches failures itself,
    // because an exception leaving call_once would let the next call try again; so a failed load
    // stays null until the process ends, and the warning appears once.
    std::call_once(isLoaded, [] {
        const QString path = personNetworkPath();
        const bool isInstalled = qEnvironmentVariableIsEmpty("MATTECRAFT_PERSON_NETWORK");
        try {
            network = PersonNetwork::load(path, isInstalled ? QByteArray(PERSON_NETWORK_SHA256) : QByteArray());
        } catch (const std::exception& error) {
            qWarning("The person network %s cannot be used: %s. People are found by their colours alone; "
                     "scripts/install-packages.sh fetches the network.",
                     qUtf8Printable(path), error.what());
        }
    });
    // Still owned by the static pointer; callers must not delete it.
    return network.get();
}

// Not a mere look: the first call loads the network and makes its trial run.
bool hasPersonNetwork()
{
    return personNetwork() != nullptr;
}

} // namespace Imaging
