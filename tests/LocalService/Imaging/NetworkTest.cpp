/*
 * Checks the network reader and its translation to OpenCV against plain loops that work out the
 * same results. Inputs and expected outputs are held as Values, in the file's order; run wraps one
 * operation in a small graph, passes it through netOf and OpenCV, and turns the answer back into
 * that order for IsCloseTo. The later tests read the installed model, look up its path and load
 * damaged copies through problemWith, which turns a refusal into text. Random data comes from
 * fixed seeds, so a failure can be repeated.
 */
#include "LocalService/Imaging/PersonNetwork.h"

#include <QFile>
#include <QTemporaryDir>

#include <random>

using namespace Imaging;
using namespace Imaging::Network;

namespace {

/// A tensor of one batch, in the order height, width, channels, as the file keeps it.
struct Values {
    // The sizes come before data because members are initialised in the order they are declared,
    // and data's length is worked out from them: Values{2, 3, 2} holds 12 zeros.
    int height = 0;
    int width = 0;
    int channels = 0;
    std::vector<float> data = std::vector<float>(size_t(height * width * channels));

    // Channels lie next to each other, then columns, then rows. With a width of 3 and 2 channels,
    // at(1, 2, 0) is place (1 * 3 + 2) * 2 = 10. The caller keeps the indices in range.
    float& at(int y, int x, int c) { return data[size_t((y * width + x) * channels + c)]; }
    float at(int y, int x, int c) const { return data[size_t((y * width + x) * channels + c)]; }
    std::vector<int> shape() const { return {1, height, width, channels}; }
};

Values randomValues(int height, int width, int channels, unsigned seed)
{
    // A generator made afresh for each call gives the same values for the same seed, so a test
    // uses different seeds to keep its input, weights and bias apart.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> spread(-1, 1);
    Values values{height, width, channels};
    std::ranges::generate(values.data, [&] { return spread(generator); });
    return values;
}

Tensor constantOf(std::vector<int> shape, const std::vector<float>& values)
{
    // The flag makes the matrix copy the values; otherwise it would point into a vector that may
    // be a temporary of the call. A matrix built from a vector is a column, and reshape(1, 1) lays
    // it out as one row.
    return {std::move(shape), cv::Mat1f(values, true).reshape(1, 1)};
}

/// The order batch, channels, height, width, which OpenCV's layers take.
cv::Mat blobOf(const Values& values)
{
    const int sizes[] = {1, values.channels, values.height, values.width};
    cv::Mat blob(4, sizes, CV_32F);
    // The channel becomes the slowest index. In a picture 2 high and 3 wide with 2 channels, at(0,
    // 2, 1) is place 5 in Values and goes to place (1 * 2 + 0) * 3 + 2 = 8 here.
    for (int c = 0; c < values.channels; ++c)
        for (int y = 0; y < values.height; ++y)
            for (int x = 0; x < values.width; ++x)
                blob.ptr<float>()[(c * values.height + y) * values.width + x] = values.at(y, x, c);
    return blob;
}

/// Runs one operation through OpenCV: tensor 0 is the input and tensor 1 the output, the rest are constants.
Values run(Operation operation, const Values& input, Values output, std::vector<Tensor> constants = {})
{
    // These two tensors carry shapes but no values. The output passed in gives the shape and is
    // then overwritten, so a caller can hand over its expected result without affecting the
    // answer.
    Graph graph{{{input.shape(), {}}, {output.shape(), {}}}, {}, {0}, {1}};
    operation.inputs.insert(operation.inputs.begin(), 0);
    for (Tensor& constant : constants) {
        // The number is taken before the tensor is added, so it is the place the tensor is about
        // to get: constants become 2, 3 and so on in the order given. For a convolution that means
        // weights and then bias.
        operation.inputs.push_back(int(graph.tensors.size()));
        graph.tensors.push_back(std::move(constant));
    }
    operation.outputs = {1};
    graph.operations = {operation};

    cv::dnn::Net net = netOf(graph);
    net.setInput(blobOf(input));
    const cv::Mat result = net.forward();
    EXPECT_EQ(result.total(), output.data.size());
    // The reverse of blobOf, so that the answer can be compared place by place with the loops'
    // results.
    for (int c = 0; c < output.channels; ++c)
        for (int y = 0; y < output.height; ++y)
            for (int x = 0; x < output.width; ++x)
                output.at(y, x, c) = result.ptr<float>()[(c * output.height + y) * output.width + x];
    return output;
}

MATCHER_P(IsCloseTo, expected, "")
{
    // Equal lengths keep the index below valid for both sides. The tolerance is absolute, 1e-4 for
    // each value, so tests with scaled data have to allow for their scale.
    if (arg.data.size() != expected.data.size())
        return false;
    for (size_t i = 0; i < arg.data.size(); ++i) {
        if (std::abs(arg.data[i] - expected.data[i]) > 1e-4f) {
            *result_listener << "value " << i << " is " << arg.data[i] << ", not " << expected.data[i];
            return false;
        }
    }
    return true;
}

/// TensorFlow's SAME: as many outputs as strides fit, the padding split with the odd one at the end.
int padBefore(int in, int out, int stride, int kernel)
{
    // For 8 inputs, a stride of 2 and a kernel of 3 there are 4 outputs, so the total is (4 - 1) *
    // 2 + 3 - 8 = 1, and 1 / 2 = 0 goes before, 1 after. With a kernel of 1 the total would be -1,
    // which max turns into no padding.
    return std::max((out - 1) * stride + kernel - in, 0) / 2;
}

/// A convolution as the file means it. Weights are outputs, height, width, inputs; a depthwise one's are 1, height,
/// width, channels.
Values convolved(const Values& in, const std::vector<float>& weights, const std::vector<float>& bias, int kernel,
                 int stride, bool isSame, bool isDepthwise, int outputs)
{
    // SAME rounds up, so 7 at a stride of 2 gives (7 + 1) / 2 = 4. VALID counts the places where
    // the whole kernel fits, so 6 with a kernel of 3 and a stride of 1 gives 4.
    const auto outSide = [&](int inSide) {
        return isSame ? (inSide + stride - 1) / stride : (inSide - kernel) / stride + 1;
    };
    Values out{outSide(in.height), outSide(in.width), outputs};
    const int top = isSame ? padBefore(in.height, out.height, stride, kernel) : 0;
    const int left = isSame ? padBefore(in.width, out.width, stride, kernel) : 0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int o = 0; o < outputs; ++o) {
                float sum = bias[size_t(o)];
                for (int ky = 0; ky < kernel; ++ky)
                    for (int kx = 0; kx < kernel; ++kx) {
                        const int sy = y * stride + ky - top;
                        const int sx = x * stride + kx - left;
                        // Leaving out the places beyond the edge is the same as padding with
                        // zeros.
                        if (sy < 0 || sx < 0 || sy >= in.height || sx >= in.width)
                            continue;
                        // A depthwise output o reads channel o alone, so outputs must equal the
                        // input's channels, and the channel is the fastest index of its weights.
                        // Otherwise the output is the slowest: with a kernel of 3 and 2 inputs, o
                        // = 1, ky = 0, kx = 2, i = 1 is weight ((1 * 3 + 0) * 3 + 2) * 2 + 1 = 23.
                        if (isDepthwise)
                            sum += in.at(sy, sx, o) * weights[size_t((ky * kernel + kx) * outputs + o)];
                        else
                            for (int i = 0; i < in.channels; ++i)
                                sum += in.at(sy, sx, i) *
                                       weights[size_t(((o * kernel + ky) * kernel + kx) * in.channels + i)];
                    }
                out.at(y, x, o) = sum;
            }
    return out;
}

/// TensorFlow's bilinear resize, with half-pixel centres or without.
Values resizedBilinear(const Values& in, int height, int width, bool halfPixel)
{
    Values out{height, width, in.channels};
    // Gives the two neighbours of an output place along one side and how far it lies from the
    // first to the second. Going from 3 to 6 with half-pixel centres, place 1 is at 1.5 * 0.5 -
    // 0.5 = 0.25, between 0 and 1; without them it is at 0.5. Place 0 is at -0.25, where both
    // neighbours are held to 0, so its fraction of 0.75 has no effect.
    const auto source = [&](int at, int inSide, int outSide) {
        const float scale = float(inSide) / float(outSide);
        const float position = halfPixel ? (float(at) + 0.5f) * scale - 0.5f : float(at) * scale;
        const float low = std::floor(position);
        return std::tuple(std::max(int(low), 0), std::min(int(std::ceil(position)), inSide - 1), position - low);
    };
    for (int y = 0; y < height; ++y) {
        const auto [top, bottom, down] = source(y, in.height, height);
        for (int x = 0; x < width; ++x) {
            const auto [left, right, across] = source(x, in.width, width);
            for (int c = 0; c < in.channels; ++c) {
                const float upper = std::lerp(in.at(top, left, c), in.at(top, right, c), across);
                const float lower = std::lerp(in.at(bottom, left, c), in.at(bottom, right, c), across);
                out.at(y, x, c) = std::lerp(upper, lower, down);
            }
        }
    }
    return out;
}

std::vector<float> randomWeights(size_t count, unsigned seed)
{
    return randomValues(1, 1, int(count), seed).data;
}

// Worked out once, when the program starts, so the test that later changes the environment
// variables does not move the path for the others.
const QString kModel = personNetworkPath();

QByteArray modelBytes()
{
    QFile file(kModel);
    // A function that returns a value cannot use ASSERT_TRUE. After a failed open the array is
    // empty, which the two tests on damaged files check before they go on.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly))
        << qPrintable(kModel) << " is missing: scripts/install-packages.sh fetches it";
    return file.readAll();
}

Graph graphOf(const QByteArray& bytes)
{
    // The bytes are handed over as a view. TheInstalledFileIsReadWhole reads weights from the
    // graph after its array is gone, so the graph has to keep its own copy.
    return readGraph({reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size())});
}

std::string problemWith(const QByteArray& bytes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("network.tflite");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what is still buffered; load opens the file by its path and could
    // otherwise find it incomplete.
    file.close();
    // An accepted file gives an empty text. Any exception other than Unusable passes through and
    // fails the test that called.
    try {
        PersonNetwork::load(path);
        return {};
    } catch (const Unusable& error) {
        return error.what();
    }
}

} // namespace

TEST(NetworkTest, ConvolutionsPadAsTheFileMeans)
{
    struct Case {
        int height, width, inputs, outputs, kernel, stride;
        Padding padding;
        bool isDepthwise;
    };
    // Odd totals of padding (8 wide with a stride of 2, 5 high with a kernel of 5) put the extra one at the end.
    for (const Case& c : {Case{8, 7, 3, 4, 3, 2, Padding::same, false}, Case{5, 6, 2, 3, 1, 1, Padding::valid, false},
                          Case{9, 8, 5, 5, 5, 2, Padding::same, true}, Case{5, 5, 4, 4, 3, 1, Padding::same, true},
                          Case{6, 7, 3, 2, 3, 1, Padding::valid, false}}) {
        const Values in = randomValues(c.height, c.width, c.inputs, 1);
        // A depthwise kernel has a single input for each output: 5 * 5 * 1 weights for each of 5
        // channels, against 3 * 3 * 3 for each of 4 outputs in the first case.
        const size_t perOutput = size_t(c.kernel * c.kernel * (c.isDepthwise ? 1 : c.inputs));
        const std::vector<float> weights = randomWeights(perOutput * size_t(c.outputs), 2);
        const std::vector<float> bias = randomWeights(size_t(c.outputs), 3);
        const bool isSame = c.padding == Padding::same;
        const Values expected = convolved(in, weights, bias, c.kernel, c.stride, isSame, c.isDepthwise, c.outputs);
        const std::vector<int> kernelShape = c.isDepthwise ? std::vector{1, c.kernel, c.kernel, c.outputs}
                                                           : std::vector{c.outputs, c.kernel, c.kernel, c.inputs};

        const Operation operation{.kind = c.isDepthwise ? Operator::depthwiseConvolution : Operator::convolution,
                                  .padding = c.padding,
                                  .stride = {c.stride, c.stride}};
        EXPECT_THAT(run(operation, in, expected, {constantOf(kernelShape, weights), constantOf({c.outputs}, bias)}),
                    IsCloseTo(expected))
            << c.height << "×" << c.width << ", kernel " << c.kernel << ", stride " << c.stride;
    }
}

TEST(NetworkTest, AFusedActivationFollowsItsConvolution)
{
    const Values in = randomValues(4, 4, 2, 4);
    const std::vector<float> weights = randomWeights(2 * 2 * 9, 5);
    const std::vector<float> bias{0.5f, -0.5f};
    Values expected = convolved(in, weights, bias, 3, 1, true, false, 2);
    // The network runs with weights and bias 4 times as large, so its sums are too, and the limit
    // of 6 is reached where the plain sum is 1.5. A sum of 2 becomes 8, is cut to 6 and comes back
    // as 1.5; a negative one becomes 0.
    for (float& value : expected.data)
        value = std::clamp(value * 4, 0.0f, 6.0f) / 4;
    std::vector<float> scaled = weights;
    for (float& weight : scaled)
        weight *= 4;

    const Operation operation{.kind = Operator::convolution, .padding = Padding::same, .activation = Activation::relu6};
    const Values result = run(operation, in, expected, {constantOf({2, 3, 3, 2}, scaled), constantOf({2}, {2, -2})});
    // Dividing the answer by 4 brings it to the scale of the expected values, where the matcher's
    // tolerance applies.
    Values back = result;
    for (float& value : back.data)
        value /= 4;
    EXPECT_THAT(back, IsCloseTo(expected));
}

TEST(NetworkTest, BilinearResizeUsesHalfPixelCentres)
{
    const Values in = randomValues(3, 4, 2, 6);
    for (const bool halfPixel : {true, false}) {
        const Values expected = resizedBilinear(in, 6, 8, halfPixel);
        const Operation operation{.kind = Operator::resizeBilinear, .hasHalfPixelCenters = halfPixel};
        // The new size is a tensor of integers, height before width, unlike cv::Size.
        const Tensor size{{2}, cv::Mat1i({6, 8}).reshape(1, 1)};
        EXPECT_THAT(run(operation, in, expected, {size}), IsCloseTo(expected)) << halfPixel;
    }
}

TEST(NetworkTest, TransposedConvolutionDoublesTheSizeAndAddsItsBias)
{
    const Values in = randomValues(3, 4, 3, 7);
    const std::vector<float> weights = randomWeights(2 * 2 * 2 * 3, 8);
    const std::vector<float> bias{0.25f, -1};
    Values expected{6, 8, 2};
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            for (int o = 0; o < 2; ++o)
                for (int ky = 0; ky < 2; ++ky)
                    for (int kx = 0; kx < 2; ++kx) {
                        // With a stride as large as the kernel the 2×2 blocks do not overlap, so
                        // each output is set once and takes the bias once. The input at row 1,
                        // column 2 fills rows 2 and 3, columns 4 and 5.
                        float sum = bias[size_t(o)];
                        for (int i = 0; i < 3; ++i)
                            sum += in.at(y, x, i) * weights[size_t(((o * 2 + ky) * 2 + kx) * 3 + i)];
                        expected.at(2 * y + ky, 2 * x + kx, o) = sum;
                    }

    const Operation operation{.kind = Operator::transposedConvolution, .padding = Padding::same, .stride = {2, 2}};
    EXPECT_THAT(run(operation, in, expected, {constantOf({2, 2, 2, 3}, weights), constantOf({2}, bias)}),
                IsCloseTo(expected));
}

TEST(NetworkTest, ActivationsPoolingAndSums)
{
    const Values in = randomValues(4, 5, 3, 9);
    const auto mapped = [&](const std::function<float(float)>& function) {
        Values out = in;
        std::ranges::transform(in.data, out.data.begin(), function);
        return out;
    };
    const Values logistic = mapped([](float x) { return 1 / (1 + std::exp(-x)); });
    const Values relu = mapped([](float x) { return std::max(x, 0.0f); });
    // Scaled up, so that the hard swish's bend and flat parts are all reached.
    const Values wide = mapped([](float x) { return x * 4; });
    // Below -3 the factor is 0 and above 3 it is 1, so x = -4 gives 0, x = 1 gives 4 / 6 and x =
    // 3.5 stays as it is. The unscaled inputs, between -1 and 1, would reach neither flat part.
    const Values wideSwish = [&] {
        Values out = wide;
        std::ranges::transform(wide.data, out.data.begin(),
                               [](float x) { return x * std::clamp(x + 3, 0.0f, 6.0f) / 6; });
        return out;
    }();
    EXPECT_THAT(run({.kind = Operator::hardSwish}, wide, wide), IsCloseTo(wideSwish));
    EXPECT_THAT(run({.kind = Operator::logistic}, in, in), IsCloseTo(logistic));
    EXPECT_THAT(run({.kind = Operator::relu}, in, in), IsCloseTo(relu));

    Values mean{1, 1, 3};
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x)
                mean.at(0, 0, c) += in.at(y, x, c) / float(in.height * in.width);
    }
    // The window is a cv::Size, width first, so {5, 4} covers the whole input of 4 rows and 5
    // columns and leaves one mean for each channel.
    EXPECT_THAT(run({.kind = Operator::averagePool, .padding = Padding::valid, .window = {5, 4}}, in, mean),
                IsCloseTo(mean));
}

TEST(NetworkTest, ProductsSpreadAChannelsWeightAndSumsAddAlike)
{
    // Two computed tensors: the picture, and one weight for each of its channels.
    const Values picture = randomValues(3, 4, 2, 10);
    const Values weights = randomValues(1, 1, 2, 11);
    Values product = picture;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 2; ++c) {
                product.at(y, x, c) *= weights.at(0, 0, c);
            }

    // The product must not depend on which input is the smaller one, so both orders are run.
    for (const bool weightsFirst : {false, true}) {
        // The weights come from a pooling of the picture, as in the network; a 1×1 convolution gives them their values.
        Graph graph{{{picture.shape(), {}},
                     {weights.shape(), {}},
                     {weights.shape(), {}},
                     {product.shape(), {}},
                     constantOf({2, 1, 1, 2}, {0, 0, 0, 0}),
                     constantOf({2}, {weights.at(0, 0, 0), weights.at(0, 0, 1)})},
                    {},
                    {0},
                    {3}};
        // Tensor 1 is the pooled picture, 2 the weights and 3 the product. The convolution's
        // kernel (4) is all zeros, so whatever the pooling gives is wiped out and its bias (5)
        // alone becomes tensor 2. The weights are thus known in advance and still computed within
        // the graph.
        graph.operations = {{.kind = Operator::averagePool, .inputs = {0}, .outputs = {1}, .window = {4, 3}},
                            {.kind = Operator::convolution, .inputs = {1, 4, 5}, .outputs = {2}},
                            {.kind = Operator::multiply,
                             .inputs = weightsFirst ? std::vector{2, 0} : std::vector{0, 2},
                             .outputs = {3}}};
        cv::dnn::Net net = netOf(graph);
        net.setInput(blobOf(picture));
        const cv::Mat result = net.forward();
        // A channel's plane has 3 * 4 = 12 values, and row 1, column 1 is place 1 * 4 + 1 = 5 in
        // it. An inner pixel shows that the weight reaches beyond the first place.
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(result.ptr<float>()[c * 12 + 5], product.at(1, 1, c), 1e-5f) << weightsFirst;
    }

    // Adds the picture to its own relu, two tensors of the same shape: 0.5 gives 1, while -0.5
    // stays -0.5.
    Graph graph{{{picture.shape(), {}}, {picture.shape(), {}}, {picture.shape(), {}}}, {}, {0}, {2}};
    graph.operations = {{.kind = Operator::relu, .inputs = {0}, .outputs = {1}},
                        {.kind = Operator::add, .inputs = {0, 1}, .outputs = {2}}};
    cv::dnn::Net net = netOf(graph);
    const Values positive = run({.kind = Operator::relu}, picture, picture);
    net.setInput(blobOf(picture));
    const cv::Mat result = net.forward();
    // Row 1, column 2 is place 1 * 4 + 2 = 6 of each plane.
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR(result.ptr<float>()[c * 12 + 6], picture.at(1, 2, c) + positive.at(1, 2, c), 1e-5f);
}

TEST(NetworkTest, TheInstalledFileIsReadWhole)
{
    const Graph graph = graphOf(modelBytes());

    ASSERT_EQ(graph.inputs.size(), 1);
    EXPECT_EQ(graph.tensors[size_t(graph.inputs[0])].shape, (std::vector{1, 256, 256, 3}));
    EXPECT_EQ(graph.tensors[size_t(graph.outputs[0])].shape, (std::vector{1, 256, 256, 1}));
    std::map<Operator, int> counts;
    for (const Operation& operation : graph.operations)
        ++counts[operation.kind];
    // Comparing the whole map also catches an operator that is not listed, besides a wrong count.
    EXPECT_EQ(counts, (std::map<Operator, int>{{Operator::add, 14},
                                               {Operator::averagePool, 10},
                                               {Operator::convolution, 43},
                                               {Operator::depthwiseConvolution, 11},
                                               {Operator::hardSwish, 11},
                                               {Operator::logistic, 11},
                                               {Operator::multiply, 10},
                                               {Operator::relu, 22},
                                               {Operator::resizeBilinear, 3},
                                               {Operator::transposedConvolution, 1}}));

    const Operation& first = graph.operations.front();
    EXPECT_EQ(first.kind, Operator::convolution);
    EXPECT_EQ(first.padding, Padding::same);
    EXPECT_EQ(first.stride, cv::Size(2, 2));
    // Input 0 of a convolution is the picture and input 1 its kernel, here 16 outputs, 3×3, 3
    // inputs. The norm above zero shows that weights were really read, since a matrix of the right
    // shape could still be blank.
    const Tensor& kernel = graph.tensors[size_t(first.inputs[1])];
    EXPECT_EQ(kernel.shape, (std::vector{16, 3, 3, 3}));
    EXPECT_EQ(kernel.values.type(), CV_32F);
    EXPECT_GT(cv::norm(kernel.values), 0);
    EXPECT_TRUE(std::ranges::all_of(graph.operations, [](const Operation& operation) {
        return operation.kind != Operator::resizeBilinear || operation.hasHalfPixelCenters;
    }));
    const Operation& last = graph.operations.back();
    EXPECT_EQ(last.kind, Operator::logistic);
    // Index -2 from the end is the operation just before the last one.
    EXPECT_EQ(graph.operations.end()[-2].stride, cv::Size(2, 2));
}

TEST(NetworkTest, TheInstalledFileIsInTheDataHomeOfTheUserWhoRunsTheServiceUnlessAnotherIsChosen)
{
    const QString home = qEnvironmentVariable("HOME");
    struct Case {
        QByteArray dataHome;
        QByteArray chosen;
        QString path;
    };
    for (const auto& [dataHome, chosen, path] :
         {Case{"/data", "", "/data/mattecraft/Models/selfie_segmentation.tflite"},
          Case{"", "", home + "/.local/share/mattecraft/Models/selfie_segmentation.tflite"},
          Case{"/data", "/tests/other.tflite", "/tests/other.tflite"}}) {
        // In the third case both variables name a place, and the chosen file wins over the data
        // home.
        qputenv("XDG_DATA_HOME", dataHome);
        qputenv("MATTECRAFT_PERSON_NETWORK", chosen);
        EXPECT_EQ(personNetworkPath(), path) << dataHome.constData() << ", " << chosen.constData();
    }
    // The environment belongs to the whole process, so the made-up paths must not stay for tests
    // that run later.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("MATTECRAFT_PERSON_NETWORK");
}

TEST(NetworkTest, ADamagedOrForeignFileIsRefusedWithItsReason)
{
    const QByteArray model = modelBytes();
    ASSERT_FALSE(model.isEmpty());
    EXPECT_EQ(problemWith(model), "");

    std::mt19937 generator(3);
    QByteArray noise(4096, Qt::Uninitialized);
    std::ranges::generate(noise, [&] { return char(generator()); });
    // A FlatBuffers file keeps its identifier in bytes 4 to 7, after the offset of its root. With
    // the right one in place the noise gets past that check, and its random offsets are refused
    // instead.
    QByteArray labelledNoise = noise;
    labelledNoise.replace(4, 4, "TFL3");

    struct Case {
        QByteArray bytes;
        std::string reason;
    };
    for (const auto& [bytes, reason] :
         {Case{{}, "it is no network file"}, Case{noise, "it is no network file"},
          Case{labelledNoise, "points outside"}, Case{model.left(model.size() / 2), "cut short"},
          Case{model.left(200), "cut short"}}) {
        EXPECT_THAT(problemWith(bytes), testing::HasSubstr(reason)) << bytes.size() << " bytes";
    }

    // This one is a sound network file, so it is refused for its input's shape and not for damage.
    // It has to lie beside the installed model.
    const QString landscape = QFileInfo(kModel).dir().filePath("selfie_segmentation_landscape.tflite");
    QFile other(landscape);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly)) << qPrintable(landscape);
    EXPECT_THAT(problemWith(other.readAll()), testing::HasSubstr("another network, whose input is 1×144×256×3"));

    try {
        PersonNetwork::load(kModel, QByteArray(64, '0'));
        // Reached only when load returns without throwing; otherwise an accepted file would let
        // the test pass unnoticed.
        ADD_FAILURE();
    } catch (const Unusable& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("SHA-256"));
    }
    try {
        PersonNetwork::load("/nowhere/network.tflite");
        ADD_FAILURE();
    } catch (const Unusable& error) {
        EXPECT_STREQ(error.what(), "there is no such file");
    }
}

TEST(NetworkTest, EveryChangedByteIsReadOrRefusedWithoutHarm)
{
    const QByteArray model = modelBytes();
    ASSERT_FALSE(model.isEmpty());
    std::mt19937 generator(7);
    int refused = 0;
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        QByteArray changed = model;
        // The structure lies at the start and the end of the file; the weights between only change the answer.
        const auto at = qsizetype(generator() % 2 ? generator() % 4096 : model.size() - 1 - generator() % 8192);
        // Places are drawn from the first 4096 or the last 8192 bytes, so the model must be at
        // least 8192 bytes long. The new byte can equal the old one by chance, and the file is
        // then unchanged.
        changed[at] = char(generator());
        // The comparison adds 1 for a refusal and 0 for an accepted file. A crash or another
        // exception ends the test here, which is the harm it looks for.
        refused += !problemWith(changed).empty();
    }
    // Some refusals show that the changes reach bytes the reader checks, and fewer than all of
    // them show that it does not simply turn away whatever differs from the installed file.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kTries);
}
