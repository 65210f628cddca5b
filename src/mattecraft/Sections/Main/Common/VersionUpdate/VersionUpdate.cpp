/*
 * Decides whether to offer a newer version of the app, and shows the offer as a card.
 * handleVersionContent drops answers that failed, did not pass the audit or are not newer than
 * what is installed. An ordinary offer must then pass a daily gate, whose last time is kept in the
 * user defaults, while a forced one appears regardless. The card is posted to the main thread and
 * presented over the top screen.
 */
#include "mattecraft/Sections/Main/Common/VersionUpdate/VersionUpdate.h"

#include "Platform/Core/InfoList.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Sdk/Store/AppStore.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/PhoneWindow.h"
#include "Platform/UI/ScrollView.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

#include <QPainter>

namespace {

constexpr char kUpdateTimeKey[] = "updateTime";
constexpr qint64 kSecondsBetweenOffers = 86400;
constexpr int kAuditPassed = 1;
constexpr double kCardRadius = 12;
constexpr int kShadowReach = 18;

/// Without trailing zeros, so that two lists compare as their versions do.
std::vector<qint64> numbersOf(const QString& version)
{
    std::vector<qint64> numbers;
    for (const QString& part : version.split('.')) {
        bool isNumber = false;
        numbers.push_back(part.toLongLong(&isNumber));
        // An empty part counts as 0, so "2..1" reads as 2, 0, 1. Text such as "2b" or a negative
        // number empties the whole list, which ranks below every other version.
        if ((!isNumber && !part.isEmpty()) || numbers.back() < 0)
            return {};
    }
    // This makes "1.2.0" equal to "1.2"; otherwise the longer list would count as newer.
    while (!numbers.empty() && numbers.back() == 0)
        numbers.pop_back();
    return numbers;
}

bool isForced(const QFVersionContent& content)
{
    // Every type other than "normal" is forced, including one this code does not know.
    return content.installType != "normal";
}

/// True at most once a day.
bool passDailyGate()
{
    const qint64 now = Clock::now().toSecsSinceEpoch();
    const std::optional<qint64> last = UserDefaults::shared().integer(kUpdateTimeKey);
    // With now at 200000, a last offer after 113600 blocks this one. Exactly 86400 seconds later
    // the gate opens again.
    if (last && *last > now - kSecondsBetweenOffers)
        return false;
    UserDefaults::shared().set(kUpdateTimeKey, now);
    return true;
}

/// Clear but for the shadow around its card, for which it leaves room. The presentation's fade takes it with the card.
class ShadowFrame : public QWidget {
public:
    ShadowFrame(QWidget* parent, QWidget* card) : QWidget(parent), m_card(card)
    {
        // The card becomes a child of the frame, so that its geometry is in the coordinates that
        // paintEvent draws in.
        card->setParent(this);
        makeColumn(this, 0, QMargins() + kShadowReach)->addWidget(card);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawShadow(painter, m_card->geometry(), kCardRadius, withAlpha(Qt::black, 0.3), kShadowReach);
    }

private:
    QWidget* m_card;
};

class VersionView : public ModalScreen {
public:
    VersionView(const std::optional<QString>& content, const std::optional<QString>& version, bool isForce)
    {
        setObjectName("versionView");
        isModal = true;
        auto* card = named(new View(this, {Qt::white, kCardRadius}), "versionCard");
        // The size is fixed before the close button is placed, which reads the card's width. A
        // screen 375 wide gives a card of 271.
        card->setFixedSize(kQFScreenWidth() - 104, 350);

        QVBoxLayout* column = makeColumn(card, 0, {16, 30, 16, 30});
        column->addWidget(new ImageView(card, imageNamed("versionIcon")), 0, Qt::AlignHCenter);
        column->addSpacing(5);
        column->addWidget(
            new Label(card, QFLang("key_versionUpgrade"), systemFont(18, QFont::Medium), 0x333333, Qt::AlignCenter));
        column->addSpacing(5);
        column->addWidget(named(
            new Label(card, 'v' + version.value_or("1.2.3"), systemFont(12, QFont::Medium), 0x666666, Qt::AlignCenter),
            "versionLine"));
        column->addSpacing(10);
        column->addWidget(named(makeChangeLog(card, content.value_or(QString())), "changeLog"));
        column->addStretch();
        column->addWidget(makeUpgradeButton(card));

        // A forced offer gets neither the close button nor the escape key, which leaves the
        // upgrade button as its only control.
        if (!isForce) {
            Button* close =
                Button::icon(card, "versionClose", "versionClose", QFLang("key_close"), [this] { dismiss(); });
            // The button lies outside the column, so nothing else sizes or places it. On a card
            // 271 wide, a button 24 wide lands at x = 236, 11 points from the right edge.
            close->resize(close->sizeHint());
            close->move(card->width() - 11 - close->width(), 11);
            addEscapeButton(close);
        }
        setContent(new ShadowFrame(this, card));
    }

protected:
    TransitionTiming beginPresentation(bool) override { return {.duration = 250ms}; }

private:
    static QWidget* makeChangeLog(QWidget* card, const QString& text)
    {
        auto* scrollView = new ScrollView(card);
        // A long change log scrolls within this height instead of pushing the upgrade button out
        // of the fixed card.
        scrollView->setFixedHeight(120);
        auto* label = new Label(scrollView->content(), text, systemFont(14), 0x666666, Qt::AlignLeft | Qt::AlignTop);
        label->setWordWrap(true);
        makeColumn(scrollView->content(), 0, {4, 6, 4, 6})->addWidget(label);
        return scrollView;
    }

    static Button* makeUpgradeButton(QWidget* card)
    {
        const ButtonLook look{
            .font = systemFont(16, QFont::Medium), .textColor = Qt::white, .backdrop = {kQFThemeGreen, 4}};
        // Opening the store does not dismiss the card, so it is still there when the user comes
        // back.
        auto* button =
            new Button(card, "upgrade", QFLang("key_upgrade"), look, [] { AppStore::open(AppStore::appLink()); });
        button->setFixedHeight(40);
        return button;
    }
};

} // namespace

bool VersionUpdate::isNewer(const QString& version, const QString& than)
{
    // The lists compare number by number, not as text: "1.10" gives 1, 10 and is newer than "1.9"
    // with 1, 9.
    return numbersOf(version) > numbersOf(than);
}

void VersionUpdate::handleVersionContent(bool isSuccess, const std::optional<QFVersionContent>& content)
{
    if (!isSuccess || !content || content->audit != kAuditPassed)
        return;
    const QString installed = InfoList::text("CFBundleShortVersionString").value_or("0.1.1");
    // A missing version becomes an empty list, which is never greater than another, so it leads to
    // no offer.
    if (!isNewer(content->version.value_or(QString()), installed))
        return;
    // The gate comes first on purpose: it records the time for a forced offer too. In the other
    // order || would skip it, and an ordinary offer could follow on the same day.
    if (passDailyGate() || isForced(*content))
        postToMain([content] { showVersionView(*content); });
}

void VersionUpdate::showVersionView(const QFVersionContent& content)
{
    // With no screen to present over, the offer is dropped.
    if (Screen* presenter = PhoneWindow::shared().topScreen())
        presenter->present(std::make_unique<VersionView>(content.content, content.version, isForced(content)));
}
