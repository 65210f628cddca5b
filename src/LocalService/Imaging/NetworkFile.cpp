/*
 * Reads a TensorFlow Lite model, a FlatBuffers file, into a Graph of tensors and operations. Bytes
 * checks each access against the file's size, Table finds fields through it, and the functions
 * below turn tables into kinds, tensors and options. readGraph loads operator kinds and tensors
 * before the operations, which refer to both by index. Anything malformed or not understood ends
 * in an Unusable exception, apart from unknown operators, which are passed on as such.
 */
#include "LocalService/Imaging/NetworkFile.h"

#include <cstring>
#include <optional>
#include <string>

namespace Imaging::Network {
namespace {

/// The bytes of a flat buffer, read little-endian with every offset checked, since the file may be anything.
class Bytes {
public:
    explicit Bytes(std::span<const uchar> bytes) : bytes_(bytes) {}

    template <typename Value>
    Value read(size_t at) const
    {
        require(at, sizeof(Value));
        Value value;
        // Copied byte by byte, since the offset need not be aligned for the type.
        std::memcpy(&value, bytes_.data() + at, sizeof value);
        return value;
    }

    void require(size_t at, size_t size) const
    {
        // The size is compared with what is left, because at + size could wrap around. In 100
        // bytes, 4 bytes at 96 pass and at 97 fail.
        if (at > bytes_.size() || size > bytes_.size() - at)
            throw Unusable("it is cut short or points outside itself");
    }

    /// Where the offset stored at `at` leads.
    size_t follow(size_t at) const
    {
        // Offsets count from the place where they are stored: a 12 stored at 40 leads to 52.
        const size_t target = at + read<uint32_t>(at);
        // Whatever an offset leads to here starts with a 32-bit value, a table's distance to its
        // vtable or a vector's length, so 4 bytes must exist.
        require(target, 4);
        return target;
    }

    std::span<const uchar> slice(size_t at, size_t size) const
    {
        require(at, size);
        return bytes_.subspan(at, size);
    }

private:
    // Borrowed: the file must stay in memory while tables are read. The finished graph holds
    // copies of its data.
    std::span<const uchar> bytes_;
};

/// A vector's first element and its length.
struct Run {
    // Past the length that precedes the elements. An absent vector keeps 0 and 0, which slice
    // accepts as an empty span.
    size_t at = 0;
    size_t count = 0;
};

// A FlatBuffers table begins with the signed distance back to its vtable. The vtable holds its own
// size, the table's size, and then one 16-bit offset per field, counted from the table's start.
class Table {
public:
    Table(const Bytes& bytes, size_t at) : bytes_(&bytes), at_(at)
    {
        const int64_t table = int64_t(at);
        // Computed in 64 signed bits, since the distance may have either sign. A table at 100 that
        // stores 20 has its vtable at 80. A position before the file is refused here, one past its
        // end by the read below.
        const int64_t vtable = table - bytes.read<int32_t>(at);
        if (vtable < 0)
            throw Unusable("it points outside itself");
        vtable_ = size_t(vtable);
        vtableSize_ = bytes.read<uint16_t>(vtable_);
        bytes.require(vtable_, vtableSize_);
    }

    // Writers leave out a field that equals its default, so the fallback has to be the schema's
    // default for that field.
    template <typename Value>
    Value scalar(int field, Value fallback) const
    {
        const auto at = position(field);
        return at ? bytes_->read<Value>(*at) : fallback;
    }

    std::optional<Table> table(int field) const
    {
        const auto at = position(field);
        return at ? std::optional(Table(*bytes_, bytes_->follow(*at))) : std::nullopt;
    }

    /// An absent vector is an empty one.
    Run run(int field, size_t elementSize) const
    {
        const auto at = position(field);
        if (!at)
            return {};
        const size_t start = bytes_->follow(*at);
        const size_t count = bytes_->read<uint32_t>(start);
        // Keeps the product below from wrapping where size_t has 32 bits.
        if (count > SIZE_MAX / elementSize)
            throw Unusable("it points outside itself");
        // The whole run is checked once, before callers allocate room for its elements, so a false
        // count in a short file cannot ask for a huge vector.
        bytes_->require(start + 4, count * elementSize);
        return {start + 4, count};
    }

    std::vector<Table> tables(int field) const
    {
        const Run elements = run(field, 4);
        std::vector<Table> tables;
        // Each element is an offset relative to its own place, not to the start of the vector.
        for (size_t i = 0; i < elements.count; ++i)
            tables.emplace_back(*bytes_, bytes_->follow(elements.at + 4 * i));
        return tables;
    }

    std::vector<int> integers(int field) const
    {
        const Run elements = run(field, 4);
        std::vector<int> values(elements.count);
        for (size_t i = 0; i < elements.count; ++i)
            values[i] = bytes_->read<int32_t>(elements.at + 4 * i);
        return values;
    }

    std::span<const uchar> bytes(int field) const
    {
        const Run elements = run(field, 1);
        return bytes_->slice(elements.at, elements.count);
    }

    std::string text(int field) const
    {
        const std::span<const uchar> characters = bytes(field);
        return {characters.begin(), characters.end()};
    }

private:
    std::optional<size_t> position(int field) const
    {
        // The two sizes at the front of the vtable take 4 bytes, so field 2 has its entry at byte
        // 8.
        const size_t entry = 4 + 2 * size_t(field);
        // A vtable may end before the later fields, which are then absent, just like a field whose
        // stored offset is 0.
        if (entry + 2 > vtableSize_)
            return std::nullopt;
        const uint16_t offset = bytes_->read<uint16_t>(vtable_ + entry);
        return offset ? std::optional(at_ + offset) : std::nullopt;
    }

    const Bytes* bytes_;
    size_t at_;
    size_t vtable_ = 0;
    uint16_t vtableSize_ = 0;
};

// The numbers that the file format gives its operators, element types, paddings and activations.
enum Builtin : int {
    kAdd = 0,
    kAveragePool = 1,
    kConvolution = 3,
    kDepthwiseConvolution = 4,
    kDequantize = 6,
    kLogistic = 14,
    kMultiply = 18,
    kRelu = 19,
    kResizeBilinear = 23,
    kCustom = 32,
    kHardSwish = 117,
};
enum ElementType : int8_t { kFloat32 = 0, kFloat16 = 1, kInt32 = 2 };

// Field numbers, in the order of the format's schema.
namespace Model {
enum { operatorCodes = 1, subgraphs = 2, buffers = 4 };
}
namespace OperatorCode {
enum { deprecatedCode = 0, customName = 1, code = 3 };
}
namespace Subgraph {
enum { tensors = 0, inputs = 1, outputs = 2, operators = 3 };
}
namespace TensorField {
enum { shape = 0, type = 1, buffer = 2 };
}
namespace OperatorField {
enum { code = 0, inputs = 1, outputs = 2, options = 4, customOptions = 5 };
}

// In elements: 67,108,864, or 256 MiB as floats. It also keeps every count within the int that
// cv::Mat takes for its columns.
constexpr size_t kLargestTensor = size_t(1) << 26;

Padding paddingOf(int8_t stored)
{
    if (stored != 0 && stored != 1)
        throw Unusable("it asks for an unknown padding");
    return stored == 0 ? Padding::same : Padding::valid;
}

Activation activationOf(int8_t stored)
{
    switch (stored) {
    case 0:
        return Activation::none;
    case 1:
        return Activation::relu;
    case 3:
        return Activation::relu6;
    default:
        throw Unusable("it asks for an activation that is not understood (" + std::to_string(stored) + ")");
    }
}

// The height must be the field right after the width. An absent stride reads as 0 and is refused.
cv::Size strideOf(const Table& options, int widthField)
{
    const cv::Size stride(options.scalar<int32_t>(widthField, 0), options.scalar<int32_t>(widthField + 1, 0));
    if (stride.width < 1 || stride.height < 1 || stride.width > 4096 || stride.height > 4096)
        throw Unusable("it asks for a stride of " + std::to_string(stride.width));
    return stride;
}

/// Reads the options of `operation`'s kind; a missing table leaves the format's defaults.
void readOptions(Operation& operation, const std::optional<Table>& stored, std::span<const uchar> custom)
{
    // A custom operator keeps its options in raw bytes instead of a table, so it is handled before
    // the test for a missing table, which would otherwise skip it.
    if (operation.kind == Operator::transposedConvolution) {
        // Three 32-bit numbers: a padding counted from 1 (same, valid), then the strides across and down.
        if (custom.size() < 12)
            throw Unusable("its transposed convolution has no options");
        int32_t values[3];
        std::memcpy(values, custom.data(), sizeof values);
        if (values[0] != 1 && values[0] != 2)
            throw Unusable("it asks for an unknown padding");
        operation.padding = values[0] == 1 ? Padding::same : Padding::valid;
        operation.stride = {values[1], values[2]};
        if (values[1] < 1 || values[2] < 1 || values[1] > 64 || values[2] > 64)
            throw Unusable("it asks for a stride of " + std::to_string(values[1]));
        return;
    }
    if (!stored)
        return;
    const Table& options = *stored;
    switch (operation.kind) {
    case Operator::convolution:
        operation.padding = paddingOf(options.scalar<int8_t>(0, 0));
        operation.stride = strideOf(options, 1);
        operation.activation = activationOf(options.scalar<int8_t>(3, 0));
        operation.dilation = {options.scalar<int32_t>(4, 1), options.scalar<int32_t>(5, 1)};
        break;
    case Operator::depthwiseConvolution:
        operation.padding = paddingOf(options.scalar<int8_t>(0, 0));
        operation.stride = strideOf(options, 1);
        // Field 3 is the depth multiplier, which moves the activation and the dilation one field
        // further than in a convolution.
        operation.activation = activationOf(options.scalar<int8_t>(4, 0));
        operation.dilation = {options.scalar<int32_t>(5, 1), options.scalar<int32_t>(6, 1)};
        break;
    case Operator::averagePool:
        operation.padding = paddingOf(options.scalar<int8_t>(0, 0));
        operation.stride = strideOf(options, 1);
        operation.window = {options.scalar<int32_t>(3, 0), options.scalar<int32_t>(4, 0)};
        operation.activation = activationOf(options.scalar<int8_t>(5, 0));
        break;
    case Operator::add:
    case Operator::multiply:
        operation.activation = activationOf(options.scalar<int8_t>(0, 0));
        break;
    case Operator::resizeBilinear:
        operation.alignsCorners = options.scalar<uint8_t>(2, 0) != 0;
        operation.hasHalfPixelCenters = options.scalar<uint8_t>(3, 0) != 0;
        break;
    default:
        break;
    }
    // Reached by every kind that has an options table. Kinds that store no dilation are tested
    // with the default of Operation, which must therefore stay within 1 to 64.
    if (operation.dilation.width < 1 || operation.dilation.height < 1 || operation.dilation.width > 64 ||
        operation.dilation.height > 64)
        throw Unusable("it asks for a dilation of " + std::to_string(operation.dilation.width));
}

struct Kind {
    /// Nullopt for a conversion of half floats.
    std::optional<Operator> kind;
    // Set only for an unknown operator: its custom name, or its number as text.
    std::string name;
};

/// The operator's kind; an unknown one is left to the net to refuse, after the network's shape has been checked.
Kind kindOf(const Table& code)
{
    // The number may stand in a byte or in a 32-bit field, and an absent one reads as 0, so the
    // larger is the real one. A byte of 3 alone gives 3; a byte of 127 beside a 150 gives 150.
    const int number = std::max<int>(code.scalar<int8_t>(OperatorCode::deprecatedCode, 0),
                                     code.scalar<int32_t>(OperatorCode::code, 0));
    switch (number) {
    case kAdd:
        return {Operator::add, {}};
    case kAveragePool:
        return {Operator::averagePool, {}};
    case kConvolution:
        return {Operator::convolution, {}};
    case kDepthwiseConvolution:
        return {Operator::depthwiseConvolution, {}};
    case kDequantize:
        return {std::nullopt, {}};
    case kLogistic:
        return {Operator::logistic, {}};
    case kMultiply:
        return {Operator::multiply, {}};
    case kRelu:
        return {Operator::relu, {}};
    case kResizeBilinear:
        return {Operator::resizeBilinear, {}};
    case kHardSwish:
        return {Operator::hardSwish, {}};
    case kCustom:
        if (std::string name = code.text(OperatorCode::customName); name == "Convolution2DTransposeBias")
            return {Operator::transposedConvolution, {}};
        else
            return {Operator::unknown, std::move(name)};
    default:
        return {Operator::unknown, std::to_string(number)};
    }
}

// An empty shape is a scalar and gives 1; 1 by 256 by 256 by 3 gives 196,608.
size_t elementsOf(const std::vector<int>& shape)
{
    size_t count = 1;
    for (const int side : shape) {
        // Dividing the limit avoids overflow in the product: once count is 2^20, a side of 64
        // still passes and 65 does not. Sides below 1 are refused first, so count is never 0.
        if (side < 1 || size_t(side) > kLargestTensor / count)
            throw Unusable("it holds a tensor of an impossible shape");
        count *= size_t(side);
    }
    return count;
}

Tensor tensorOf(const Table& stored, const std::vector<Table>& buffers)
{
    Tensor tensor{stored.integers(TensorField::shape), {}};
    const size_t count = elementsOf(tensor.shape);
    // An absent index means buffer 0, so even a tensor without data needs the file to have one
    // buffer.
    const uint32_t index = stored.scalar<uint32_t>(TensorField::buffer, 0);
    if (index >= buffers.size())
        throw Unusable("a tensor's data lies outside it");
    const std::span<const uchar> data = buffers[index].bytes(0);
    // Buffer 0 is the format's empty sentinel, for tensors that operations compute.
    if (data.empty())
        return tensor;

    const int8_t type = stored.scalar<int8_t>(TensorField::type, kFloat32);
    const int depth = type == kFloat32 ? CV_32F : type == kFloat16 ? CV_16F : type == kInt32 ? CV_32S : -1;
    if (depth < 0)
        throw Unusable("it holds a tensor of a type that is not understood (" + std::to_string(type) + ")");
    // A shape of 1 by 3 by 3 by 8 has 72 elements: 288 bytes as floats or 32-bit integers, 144 as
    // half floats. An exact match is needed because the copy below takes its length from the data,
    // not from the matrix.
    if (data.size() != count * CV_ELEM_SIZE(depth))
        throw Unusable("a tensor's data does not fit its shape");
    // Copied, since the file's data need not be aligned.
    cv::Mat values(1, int(count), depth);
    std::memcpy(values.data, data.data(), data.size());
    // Half floats are widened here, so loaded values are either 32-bit floats or 32-bit integers.
    if (depth == CV_16F)
        values.convertTo(values, CV_32F);
    tensor.values = values;
    return tensor;
}

std::vector<int> checkedIndices(std::vector<int> indices, size_t tensors)
{
    // The format's -1 for an omitted optional input is refused as well, so later code can index
    // the tensors directly.
    for (const int index : indices)
        if (index < 0 || size_t(index) >= tensors)
            throw Unusable("an operation names a tensor that it does not have");
    return indices;
}

} // namespace

Graph readGraph(std::span<const uchar> file)
{
    constexpr char kIdentifier[] = "TFL3";
    // The first 4 bytes are the offset of the root table and the next 4 the identifier. The size
    // is tested first so that the comparison stays inside the file.
    if (file.size() < 8 || std::memcmp(file.data() + 4, kIdentifier, 4) != 0)
        throw Unusable("it is no network file");
    const Bytes bytes(file);
    const Table model(bytes, bytes.follow(0));

    const std::vector<Table> subgraphs = model.tables(Model::subgraphs);
    if (subgraphs.empty())
        throw Unusable("it holds no network");
    // Only the first subgraph is read.
    const Table& subgraph = subgraphs.front();
    const std::vector<Table> buffers = model.tables(Model::buffers);
    std::vector<Kind> kinds;
    // One entry per code in the file's order, unknown ones included, because operations refer to
    // kinds by position.
    for (const Table& code : model.tables(Model::operatorCodes))
        kinds.push_back(kindOf(code));

    Graph graph;
    for (const Table& tensor : subgraph.tables(Subgraph::tensors))
        graph.tensors.push_back(tensorOf(tensor, buffers));
    // Tensors keep their order in the file, so the indices of inputs, outputs and operations apply
    // to graph.tensors unchanged.
    const size_t count = graph.tensors.size();
    graph.inputs = checkedIndices(subgraph.integers(Subgraph::inputs), count);
    graph.outputs = checkedIndices(subgraph.integers(Subgraph::outputs), count);

    for (const Table& stored : subgraph.tables(Subgraph::operators)) {
        const uint32_t code = stored.scalar<uint32_t>(OperatorField::code, 0);
        if (code >= kinds.size())
            throw Unusable("an operation names an operator that it does not have");
        const std::vector<int> inputs = checkedIndices(stored.integers(OperatorField::inputs), count);
        const std::vector<int> outputs = checkedIndices(stored.integers(OperatorField::outputs), count);
        // The conversion below uses the first input and the only output without further tests.
        if (inputs.empty() || outputs.size() != 1)
            throw Unusable("an operation has no input or not one output");

        // A conversion is carried out once, while loading, and leaves no operation behind.
        // Half-float weights, already widened by tensorOf, become the values of its output tensor,
        // so operations that use that tensor find a constant.
        if (!kinds[code].kind) {
            Tensor& result = graph.tensors[size_t(outputs[0])];
            const Tensor& source = graph.tensors[size_t(inputs[0])];
            // A source without values would be computed only when the network runs, so it cannot
            // be converted here. The file must also list a conversion after any other conversion
            // that it depends on.
            if (source.values.empty() || elementsOf(result.shape) != source.values.total())
                throw Unusable("it converts a tensor that it does not hold");
            source.values.convertTo(result.values, CV_32F);
            continue;
        }
        Operation operation{.kind = *kinds[code].kind, .inputs = inputs, .outputs = outputs, .name = kinds[code].name};
        // Absent custom options arrive as an empty span, which only the transposed convolution
        // refuses.
        readOptions(operation, stored.table(OperatorField::options), stored.bytes(OperatorField::customOptions));
        graph.operations.push_back(std::move(operation));
    }
    return graph;
}

} // namespace Imaging::Network
