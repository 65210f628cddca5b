#pragma once

#include "Platform/Sdk/Login/SharedSdk.h"
#include "Platform/UI/Screen.h"

#include <QJsonObject>
#include <QUrl>

/// Where the parts of the carrier's page lie, in points. A centre is measured from the middle of the screen, a left
/// edge from its left, and a right or bottom edge from its right or bottom, so these two are negative.
struct CarrierPageLayout {
    QSize logoSize{100, 100};
    QPointF logoCenter{0, -220};
    QPointF phoneNumberCenter{0, -130};
    int phoneNumberHeight = 32;
    /// Just below the number, unless this is set.
    std::optional<double> sloganBottom;
    int sloganHeight = 16;
    int loginButtonCenterY = 0;
    int loginButtonLeft = 16;
    int loginButtonRight = -16;
    int loginButtonHeight = 48;
    int statementLeft = 42;
    int statementRight = -22;
    double statementBottom = -60;
};

/// How the carrier's page looks.
struct CarrierPageConfig {
    struct Link {
        QString name;
        QUrl url;
    };

    /// The statement reads: `firstText`, `firstLink`, `secondText`, `secondLink`, `thirdText`, the carrier's own terms,
    /// `lastText`.
    struct Statement {
        QString firstText;
        Link firstLink;
        QString secondText;
        Link secondLink;
        QString thirdText;
        QString lastText;
        QFont font = systemFont(12);
        QColor textColor = Qt::gray;
        QColor linkColor = Qt::blue;
    };

    /// It lies left of the statement, centred on it, and starts unticked.
    struct CheckBox {
        QImage tickedImage;
        QImage untickedImage;
        QSize size{30, 24};
        QMargins imageInsets;
        int verticalOffset = 0;
    };

    QPointer<Screen> presenter;
    bool isNavigationBarHidden = false;
    bool isBackButtonOnTheRight = false;
    QImage backButtonImage;
    QImage logoImage;
    QFont phoneNumberFont = systemFont(20);
    QColor phoneNumberColor = Qt::black;
    QString loginButtonText;
    /// An image as the backdrop's fill is stretched over the button.
    ButtonLook loginButtonLook;
    Statement statement;
    CheckBox checkBox;
    CarrierPageLayout layout;
    /// Fills a view as large as the screen, which lies behind the page's own parts.
    std::function<void(View& area)> buildCustomArea;
};

/// Logs in with the phone number that the mobile carrier vouches for. Main thread only; no completion comes before
/// its call has returned.
///
/// The stand-in needs a SIM in the device profile. It takes the number and the carrier from the settings
/// "device/phone_number" and "device/carrier", and closes its page once it has handed out a token.
class CarrierSdk : public SharedSdk<CarrierSdk> {
public:
    static constexpr int kSuccess = 1000;
    static constexpr int kPageNotOpened = 1003;
    static constexpr int kUserLeft = 1011;

    struct Outcome {
        int code = kSuccess;
        std::optional<QString> message;
        std::optional<QString> error;
        /// After a confirmation it holds the "token".
        std::optional<QJsonObject> data;
    };
    using Completion = std::function<void(const Outcome&)>;

    enum class PageAction { checkBox = 2, loginButton = 3 };

    struct Delegate {
        std::function<void(Screen& page)> pageWillAppear;
        /// `code` is 1 while the box is ticked, else 0. The page shows no tip of its own for an unticked box.
        std::function<void(PageAction action, int code)> didAct;
    };

    static std::unique_ptr<CarrierSdk> makeStandIn();

    virtual void clearPrefetch() = 0;
    virtual void setAllowsCachedPrefetch(bool isAllowed) = 0;
    virtual void initialize(const QString& appId, Completion completion) = 0;
    virtual void prefetchPhoneNumber(Completion completion) = 0;
    /// "CMCC", "CUCC" or "CTCC".
    virtual QString operatorType() const = 0;

    virtual void setDelegate(Delegate delegate) = 0;
    virtual void openPage(const CarrierPageConfig& config, Completion didOpen, Completion didAnswer) = 0;
    /// Animated, and with all that is presented over it.
    virtual void closePage() = 0;
    /// Whether this is the presented screen that holds the page.
    virtual bool isAuthorizationPage(const Screen* screen) const = 0;
};

/// What the operator calls its terms; empty for an unknown one.
QString carrierTermsName(const QString& operatorType);
