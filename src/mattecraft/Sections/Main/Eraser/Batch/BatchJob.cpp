#include "mattecraft/Sections/Main/Eraser/Batch/BatchJob.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Photos/PhotoImageManager.h"

#include <QUuid>

namespace {

constexpr int kMostPhotosInUpload = 10;
constexpr QSize kPreviewSize(480, 480);
/// The client's watchdog stops at the first result, so the other photos need a limit of their own.
constexpr Duration kSilenceLimit = 60s;
/// A failure without a name is that of one photo or of all; if it was all, nothing more is heard.
constexpr Duration kSilenceAfterFailure = 5s;

} // namespace

/// The photos of one upload.
struct BatchJob::Round {
    /// The items that wait for this round, with the names under which it reports them.
    QMap<int, QString> waiting;
    /// Of all that were sent, since a result counts even when it comes late.
    QMap<QString, int> indexByName;
    QMap<QString, QByteArray> photos;
    qsizetype unnamedFailures = 0;
    /// How many outcomes have come.
    int heard = 0;
};

BatchJob::BatchJob(const QList<PhotoAsset>& assets)
{
    for (const PhotoAsset& asset : assets)
        m_items << Item{asset};
}

qsizetype BatchJob::count(State state) const
{
    return std::ranges::count(m_items, state, &Item::state);
}

void BatchJob::start()
{
    QList<int> indexes(m_items.size());
    std::iota(indexes.begin(), indexes.end(), 0);
    for (int first = 0; first < indexes.size(); first += kMostPhotosInUpload)
        startRound(indexes.mid(first, kMostPhotosInUpload));
}

void BatchJob::retry(int index)
{
    m_items[index].state = State::working;
    startRound({index});
    notify(onChange);
}

void BatchJob::markSaved(int index)
{
    m_items[index].isSaved = true;
    notify(onChange);
}

void BatchJob::startRound(const QList<int>& indexes)
{
    const auto round = std::make_shared<Round>();
    for (const int index : indexes)
        round->waiting[index] = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + ".jpg";
    for (const int index : indexes)
        read(round, index);
}

// A photo that cannot be read is left out here, because it would fail the whole upload.
void BatchJob::read(const RoundPointer& round, int index)
{
    const auto didRead = [=, this](const Result<PhotoData, PhotoRequestFailure>& file) {
        const QByteArray data = file ? file->data : QByteArray();
        // A download from the cloud may succeed later; a file that is there and can't be decoded never will.
        const bool isOnDevice = file || file.error().isLasting();
        const auto didDecode = [=, this](const QImage& preview) {
            if (preview.isNull()) {
                m_items[index].isUnopenable = isOnDevice;
                giveUp(*round, index);
            } else {
                round->photos[round->waiting[index]] = data;
                round->indexByName[round->waiting[index]] = index;
                if (m_items[index].preview.isNull())
                    m_items[index].preview = preview;
            }
            if (!round->waiting.isEmpty() && round->photos.size() == round->waiting.size())
                upload(round);
            notify(onChange);
        };
        runInBackground(
            this, [data] { return ImageCodec::decode(data, kPreviewSize); }, didDecode);
    };
    PhotoImageManager::shared().requestData(m_items[index].asset, true, guarded(this, didRead));
}

void BatchJob::upload(const RoundPointer& round)
{
    const auto photos = std::exchange(round->photos, {});
    QFEraserManager::batchCutout(photos.values(), photos.keys(), {},
                                 guarded(this, std::bind_front(&BatchJob::receive, this, round)));
}

void BatchJob::receive(const RoundPointer& round, const QFEraserManager::CutoutResult& result)
{
    const int index = round->indexByName.value(result.fileName().value_or(""), -1);
    if (index < 0) {
        ++round->unnamedFailures;
    } else if (result.success) {
        round->waiting.remove(index);
        accept(index, result);
    } else {
        giveUp(*round, index);
    }

    if (round->unnamedFailures >= round->waiting.size())
        return giveUpAll(*round);
    const int heard = ++round->heard;
    after(round->unnamedFailures > 0 ? kSilenceAfterFailure : kSilenceLimit, this, [=, this] {
        if (round->heard == heard)
            giveUpAll(*round);
    });
    notify(onChange);
}

void BatchJob::accept(int index, const QFEraserManager::CutoutResult& result)
{
    const auto reduce = [image = result.cutoutImage] {
        return image.scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    };
    runInBackground(this, reduce, [this, index, cutout = result.cutoutData](const QImage& preview) {
        Item& item = m_items[index];
        if (std::exchange(item.state, State::done) == State::done)
            return;
        item.preview = preview;
        item.cutout = cutout;
        notify(onChange);
    });
}

void BatchJob::giveUp(Round& round, int index)
{
    if (round.waiting.remove(index) && m_items[index].state == State::working)
        m_items[index].state = State::failed;
}

void BatchJob::giveUpAll(Round& round)
{
    for (const int index : round.waiting.keys())
        giveUp(round, index);
    notify(onChange);
}
