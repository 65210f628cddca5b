#pragma once

#include "mattecraft/Sections/IDCardMade/Beauty/QFProcessImageByFilters.h"
#include "mattecraft/Sections/IDCardMade/MakerPanels.h"
#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"
#include "mattecraft/Utils/Routes/QFIDPhotoModel.h"

class IDPhotoStage;
class QFBeautySliderView;

/// Makes an ID photo of `QFEraserManager::photoModel`: cuts the subject out, and saves it on a coloured background at
/// the standard's size. With a standard that has no width, it only changes the photo's background colour.
class QFIDCardMadeController : public QFBaseViewController, private QFCardPassSelectedItemDelegate {
    Q_OBJECT
public:
    explicit QFIDCardMadeController(QFIDPhotoModel photoModel);

    /// Back asks before leaving, unless the photo was saved as it shows. The pop gesture never leaves.
    bool shouldPop(bool byGesture) override;

protected:
    void viewDidLoad() override;
    void viewDidLayout() override;

private:
    bool isIDPhoto() const;

    void addSaveButton();
    void setupBottomBar();
    Button* addTab(const QString& name, const QString& title, Action onTap);
    void selectTab(Button* tab);

    void startCutout();
    void sendToCutout(const std::optional<QByteArray>& png);
    void cropToSubject(const QImage& cutout, const QImage& mask);
    void showSubject(const QImage& subject, QSize photoSize);
    /// Says that the photo could not be made, or why in a toast as other screens do, and leaves.
    void failCutout(const QString& reason = {});

    void passSelectedItem(const QStringList& colors) override;
    void showBeautyPanel();
    void applySliderValues(double whitening, double smoothing);

    void saveAction();
    void logBeautyUse() const;
    void saveToAlbum();

    void leaveScreen();

    /// What the saved photo is made of.
    struct Arrangement {
        QStringList colors;
        std::optional<QFBeautyOptionState> beauty;
        QRectF subjectFrame;

        bool operator==(const Arrangement&) const = default;
    };
    Arrangement arrangement() const;

    const QFIDPhotoModel m_photoModel;
    IDPhotoStage* m_stage = nullptr;
    QWidget* m_bottomToolView = nullptr;
    QFCardBottomCollectionView* m_colorStrip = nullptr;
    QFBeautySliderView* m_sliderView = nullptr;
    QWidget* m_bottomToolBar = nullptr;
    Button* m_backgroundBtnItem = nullptr;
    Button* m_beautyBtnItem = nullptr;

    // These come with the cut-out.
    std::optional<QFProcessImageByFilters> m_filterProcessManager;
    QSizeF m_outputSize;
    QStringList m_currentSelectedColor;
    /// That of the last photo saved.
    std::optional<Arrangement> m_savedArrangement;
};
