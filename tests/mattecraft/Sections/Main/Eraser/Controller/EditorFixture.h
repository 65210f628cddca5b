#pragma once

#include "mattecraft/Sections/Main/Eraser/Controller/Composition/CompositionView.h"
#include "mattecraft/Sections/Main/Eraser/Controller/QFPhotoPreViewController.h"
#include "support/Account/AccountFixture.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

/// The editor on a screen of 390 × 844, for a signed-in user who has seen the gesture guides. The service answers
/// every cut-out with the mask that the test gives it.
class EditorFixture : public AccountFixture {
protected:
    static constexpr QSize kPhotoSize{1000, 800};
    /// What `open` cuts out of its photo, which is red, green, blue and yellow around the point (500, 400).
    static constexpr QRect kSubject{100, 200, 500, 400};
    static constexpr char kCreateTask[] = "^POST .*segmentation$";

    EditorFixture();
    void SetUp() override;

    /// The mask is white one pixel further right and down, which is where the editor's crop ends.
    void serveMask(const QRect& subject, QSize size = kPhotoSize, int type = 1);
    void pick(const QImage& photo);
    /// Returns as soon as the editor is pushed.
    void push(const QFEreaserPageEditOption& option = {});
    /// Returns with the cut-out on the screen.
    void open(const QFEreaserPageEditOption& option = {});
    /// Adds the photo to the library and picks it in the grid that shows.
    void pickInGrid(const QImage& photo);
    void addLayer(const QColor& color, const QRect& subject);
    void waitUntilShown(const QString& name);
    /// Waits for `name` to show, and expects the one toast over it to stay exactly half a second more.
    void expectToastLingersHalfASecondOver(const QString& name);
    /// Clicks, and waits for the work that this starts.
    void tap(const QString& name);
    /// Saves, closes the sheet that follows, and returns the file's picture.
    QImage save();
    QString savedFormat() const;

    CompositionView& view();
    QFPhotoEditContentView& layer(qsizetype index = 0) { return *view().photoContainer().at(index); }
    /// In the window, for a pixel of the composition.
    QPoint pointOf(QPointF pixel);
    /// Saves, and compares the file with the screen on a grid of points, but for those at an edge of colours.
    void expectSavedAsShown();

    TestPhotos photos;

private:
    QPointer<QFPhotoPreViewController> m_editor;
    int m_photoCount = 0;
};
