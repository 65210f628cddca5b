#pragma once

#include "mattecraft/Sections/Main/Common/QuickTools/RetouchScreen.h"
#include "mattecraft/Utils/Media/QFMediaModel.h"

class Canvas;
class PenSizeRow;
class QFImageScrollView;

/// The user paints over marks in a photo, and the service fills in what they covered. Its buttons are "undo",
/// "removeMarks" and "save".
class QFRemoveMosaicController : public RetouchScreen {
public:
    explicit QFRemoveMosaicController(std::shared_ptr<QFMediaModel> photoModel) : m_photoModel(std::move(photoModel)) {}

protected:
    void viewDidLoad() override;

private:
    QWidget* makePanel();
    void startPainting(const QImage& photo, QImage blankCanvas);
    void showLatestVersion();
    bool hasPaint() const;
    void updateButtons();

    void undo();
    void removeMarks();
    void save();

    const std::shared_ptr<QFMediaModel> m_photoModel;
    /// The photo, then the result of each removal.
    QList<Retouched> m_versions;
    View* m_stage = nullptr;
    Canvas* m_canvas = nullptr;
    QFImageScrollView* m_scrollView = nullptr;
    PenSizeRow* m_penSize = nullptr;
    Button* m_undoButton = nullptr;
    Button* m_removeButton = nullptr;
    Button* m_saveButton = nullptr;
};
