#pragma once

#include "Platform/Photos/PhotoAsset.h"
#include "mattecraft/Sections/Main/Eraser/Client/QFEraserManager.h"

/// Takes several photos through the batch cut-out, and keeps track of each.
class BatchJob : public QObject {
public:
    enum class State { working, done, failed };

    struct Item {
        PhotoAsset asset;
        State state = State::working;
        /// The photo until it is cut out, then the cut-out; both reduced for a cell.
        QImage preview;
        /// A PNG at full size.
        QByteArray cutout;
        bool isSaved = false;
        /// It failed because the photo can't be opened, which trying again cannot mend.
        bool isUnopenable = false;
    };

    explicit BatchJob(const QList<PhotoAsset>& assets);

    const QList<Item>& items() const { return m_items; }
    qsizetype count(State state) const;

    void start();
    void retry(int index);
    void markSaved(int index);

    Action onChange;

private:
    struct Round;
    using RoundPointer = std::shared_ptr<Round>;

    void startRound(const QList<int>& indexes);
    void read(const RoundPointer& round, int index);
    void upload(const RoundPointer& round);
    void receive(const RoundPointer& round, const QFEraserManager::CutoutResult& result);
    void accept(int index, const QFEraserManager::CutoutResult& result);
    void giveUp(Round& round, int index);
    void giveUpAll(Round& round);

    QList<Item> m_items;
};
