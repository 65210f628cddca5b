#include "mattecraft/Sections/UserCenter/Controller/QFAboutViewController.h"

#include "Platform/Core/InfoList.h"
#include "Platform/Core/Settings.h"
#include "Platform/Sdk/Store/AppStore.h"
#include "Platform/UI/Lists.h"
#include "QFCommonBridge/QFCommonBridge.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Sections/UserCenter/Model/Support.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Sections/UserCenter/View/QFMineCell.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"
#include "mattecraft/Utils/Web/QFMoreViewController.h"

namespace {

constexpr int kVersionCode = 6;
constexpr int kShareCode = 7;

// The space is 30 taller than the header, which leaves a strip of that height below it.
constexpr int kHeaderSpace = 250;
constexpr int kHeaderHeight = 220;

// The equal stretches above and below keep the logo and the app's name centred in the fixed
// height, whatever the size of the logo.
class QFAboutHeadView : public View {
public:
    explicit QFAboutHeadView(QWidget* parent = nullptr) : View(parent)
    {
        setObjectName("aboutHeader");
        setFixedHeight(kHeaderHeight);
        const QImage logo = QFCommonTools::isCN() ? imageNamed("aboutuslogocn") : imageNamed("aboutuslogoen");
        QVBoxLayout* column = makeColumn(this, 14);
        column->addStretch();
        column->addWidget(new ImageView(this, logo), 0, Qt::AlignHCenter);
        column->addWidget(
            new Label(this, QFCommonTools::appName(), systemFont(20, QFont::DemiBold), kDarkText, Qt::AlignCenter));
        column->addStretch();
    }
};

/// The section's header space, of which the header takes the top; the rest shows the background.
QWidget* makeHeaderSpace()
{
    auto* space = new QWidget;
    space->setFixedHeight(kHeaderSpace);
    QVBoxLayout* column = makeColumn(space);
    column->addWidget(new QFAboutHeadView(space));
    column->addStretch();
    return space;
}

} // namespace

void QFAboutViewController::viewDidLoad()
{
    setTitle(QFLang("key_about_us"));
    setBackground(Theme::current().groupedBackground);
    const bool isChinese = QFCommonTools::languageCode() == "zh";
    Label* copyrightLabel = makeParagraph(this, Settings::text(isChinese ? "app/copyright_chinese" : "app/copyright"),
                                          systemFont(15), 0x202020);
    copyrightLabel->setAlignment(Qt::AlignCenter);
    copyrightLabel->setContentsMargins(20, 0, 20, 0);

    // The bottom inset is taken off the 40, so an inset of 34 leaves a margin of 6, and no inset
    // leaves the full 40.
    QVBoxLayout* column = makeColumn(this, 0, {0, 0, 0, 40 - safeAreaInsets().bottom()});
    column->addWidget(makeTable(), 1);
    column->addLayout(makeLinks());
    column->addSpacing(22);
    column->addWidget(copyrightLabel);
}

QWidget* QFAboutViewController::makeTable()
{
    // A version of 1.2.0 is shown as v1.2.0. Without one, the row gets an empty text rather than a
    // lone v.
    const std::optional<QString> version = InfoList::text("CFBundleShortVersionString");
    const QList<QFMineInfoModel> rows{
        {QFLang("key_about_version"), kVersionCode, "versionicon", false, version ? 'v' + *version : QString()},
        {QFLang("key_about_share"), kShareCode, "sharedicon"}};
    // This and the other callbacks hold their own copies of the rows, since they run after the
    // method has returned.
    const auto fill = [rows](QFMineCell& cell, int row) {
        cell.updateUI(rows[row]);
        cell.countLabel()->setTextColor(kDarkText);
        cell.countLabel()->setFont(systemFont(14));
    };
    const auto select = [this, rows](int row) {
        // Every code but the version's leads to sharing, so a further row needs a branch of its
        // own.
        if (rows[row].code == kVersionCode)
            AppStore::open(AppStore::webPage());
        else
            shareApp();
    };

    auto* table = named(new ListView(this), "about");
    // With scrolling off, the table needs room for all of its content: 250 for the header space
    // and 2 * 60 for the rows, 370 in all.
    table->setScrollEnabled(false);
    table->addSection({.count = [rows] { return int(rows.size()); },
                       .layout = {.length = 60},
                       .cells = cellsOf<QFMineCell>(fill),
                       .onSelect = select,
                       .header = makeHeaderSpace()});
    return table;
}

QLayout* QFAboutViewController::makeLinks()
{
    QHBoxLayout* row = makeRow(nullptr, 40);
    // The page is passed as a function and called at the tap, so its address is looked up then and
    // not while the row is built.
    const auto addLink = [&](const QString& name, const QString& title, QUrl (*page)(), Qt::Alignment side) {
        auto* link = new LinkButton(this, name, title, [this, title, page] {
            QFMoreViewController::presentFrom(*this, page().toString(), title);
        });
        // The title's width counts up to 200, with 5 to spare: a title 90 wide gets a link of 95,
        // and one of 260 gets 205.
        link->setFixedSize(std::min(textWidth(title, link->look().font), 200) + 5, 22);
        // Equal stretches give each link half of the row. Aligned right and left within their
        // halves, the two sit on either side of the middle with the row's gap of 40 between them.
        row->addWidget(link, 1, side);
    };
    addLink("serviceButton", QFLang("key_terms"), QFAppSetting::termsUrl, Qt::AlignRight);
    addLink("privacyButton", QFLang("key_privacy"), QFAppSetting::privacyUrl, Qt::AlignLeft);
    return row;
}

void QFAboutViewController::shareApp()
{
    QFCommonBridge::share::shareSystem(QFLang("key_shared_message"), Support::productPage(),
                                       imageNamed("startlogo", {60, 60}), this);
}
