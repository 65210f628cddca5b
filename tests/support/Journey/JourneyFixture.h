#pragma once

#include "support/App/AppFixture.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"

/// The whole app with a photo library, and the steps that a user takes through it. They are public, so that tables
/// and benchmarks can take them too. A test fails if it leaves a password, a code, a token, a key or the device hash in
/// any log.
class JourneyFixture : public AppFixture {
public:
    static constexpr char kEmail[] = "ada@example.com";
    static constexpr char kPassword[] = "tr0ub4dor";

    using AppFixture::phone;
    using AppFixture::runFor;

    JourneyFixture();
    ~JourneyFixture() override;

    /// Launches for a user who has agreed, has seen the guides and is signed in by password.
    void launchSignedIn();

    /// Clicks, and lets the app run for a moment.
    void tap(const QString& name);
    /// Each in turn, as soon as it can be clicked.
    void tapThrough(const QStringList& names);
    /// Until that control is there and enabled, and no wait is shown.
    void waitForControl(const QString& name);
    bool showsWait();

    /// Fills in the login form that shows, and sends it.
    void submitCredentials();
    /// Picks the newest photos in the open picker, together.
    void pickSeveral(int count);
    /// In the window, for a point given in shares of a control's width and height.
    QPoint pointIn(const QString& name, QPointF share);
    /// A brush stroke, in shares of the photo that is being painted on.
    void paint(QPointF from, QPointF to);
    /// Double-clicks the sample figure of the open template, which opens the photo grid.
    void replaceFigure();
    /// From the tabs to the form, filled in.
    void writeFeedback();

    TestPhotos photos;

protected:
    void TearDown() override;

private:
    QSet<QString> secrets();

    QtMessageHandler m_earlierHandler;
};
