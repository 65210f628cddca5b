/*
 * Builds the entry page of the ID-photo maker as one table: popular sizes as rows, a header with
 * the search box and two buttons, and a footer for more sizes. The search box and the footer lead
 * to the same search screen. The colour button opens the photo grid with a zero size, and the
 * resize button only shows a notice.
 */
#include "mattecraft/Sections/IDCardMade/QFIDPhotoHomeVC.h"

#include "Platform/UI/Gestures.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/IDCardMade/QFIDPhotoSearchVC.h"
#include "mattecraft/Sections/IDCardMade/StandardViews.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

using QFEraserBehaviorLog::Event;

namespace {

constexpr int kMargin = 16;
constexpr int kHeaderHeight = 210;
constexpr int kFooterHeight = 28;
constexpr int kEntryHeight = 60;
constexpr int kEntryGap = 8;

Button* makeEntry(QWidget* parent, const QString& name, const QString& title, const QImage& image, Action onTap)
{
    auto* entry = new Button(parent, name, title, {image, systemFont(14), QColor(0x333333), CardHolder::cardBackdrop()},
                             std::move(onTap));
    entry->setImagePosition(Button::ImagePosition::left, 8);
    // Both entries, the gap and the two margins fill the screen: at a width of 376, each entry is
    // 168 wide.
    entry->setFixedSize((kQFScreenWidth() - 2 * kMargin - kEntryGap) / 2, kEntryHeight);
    return entry;
}

} // namespace

void QFIDPhotoHomeVC::viewDidLoad()
{
    setTitle(QFLang("key_IDphoto4"));
    setBackground(Qt::white);
    navigationBar().setHairlineColor(Qt::white);
    // Filled before `makeTable` receives it, so the table has its rows from the start.
    m_dataSource = hotStandards();
    makeColumn(this)->addWidget(makeTable("standards", m_dataSource, makeHeaderView(), makeFooterView()));
}

QWidget* QFIDPhotoHomeVC::makeHeaderView()
{
    auto* header = new CardHolder;
    header->setFixedHeight(kHeaderHeight);

    auto* prompt = new Label(header, QFLang("key_search_IDphoto"), systemFont(17), kSearchPlaceholderColor);
    prompt->setMinimumScale(0.6);
    // The box holds a label, not a text field: it only looks like an input, and a tap anywhere on
    // it opens the screen where the typing happens.
    View* search = named(makeSearchBox(header, prompt, 2), "searchStandards", prompt->text());
    search->setGeometry(kMargin, 10, kQFScreenWidth() - 2 * kMargin, search->height());
    search->setCursor(Qt::PointingHandCursor);
    addTapGesture(search, [this] { searchIdPhoto(); });

    // Everything below follows from the height that `makeSearchBox` gave. For a box 40 tall, the
    // entries start at 74 and the caption at 160, inside the header's fixed 210; a taller box or
    // entry needs a larger `kHeaderHeight`.
    const int top = search->y() + search->height() + 24;
    Button* changeColor = makeEntry(header, "changeColor", QFLang("key_change_color"), imageNamed("changeColor"),
                                    [this] { gotoChangeColor(); });
    changeColor->move(kMargin, top);
    header->addShadow(changeColor, {1, 2}, 0.8);
    Button* resize = makeEntry(header, "resizeFile", QFLang("key_reset_filesize"), imageNamed("changeImageSize"),
                               [this] { gotoResize(); });
    // Placed from the right edge, so an odd pixel widens the gap and not the margin. At a width of
    // 375 the entries are 167 wide and cover 16 to 183 and 192 to 359.
    resize->move(kQFScreenWidth() - kMargin - resize->width(), top);
    header->addShadow(resize, {1, 2});

    makePopularCaption(header, {20, top + kEntryHeight + 26});
    return header;
}

QWidget* QFIDPhotoHomeVC::makeFooterView()
{
    auto* footer =
        new Button(this, "moreSizes", QFLang("key_more_size"),
                   {imageNamed("search_light"), systemFont(13), QColor(0xBABABA)}, [this] { searchIdPhoto(); });
    footer->setImagePosition(Button::ImagePosition::left, 8);
    footer->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    footer->setFixedHeight(kFooterHeight);
    return footer;
}

void QFIDPhotoHomeVC::searchIdPhoto()
{
    auto search = std::make_unique<QFIDPhotoSearchVC>();
    // Handed over before the push, because the navigation controller owns the screen afterwards
    // and `search` is empty.
    search->userAlbum = userAlbum;
    navigationController()->push(std::move(search));
}

void QFIDPhotoHomeVC::gotoChangeColor()
{
    QFEraserBehaviorLog::log(Event::click_changecolor);
    // The maker takes a standard without a width as a mere change of background colour, so this
    // one carries nothing but a zero size.
    openPhotoGrid({.pxSize = "0*0"});
}

void QFIDPhotoHomeVC::gotoResize()
{
    QFEraserBehaviorLog::log(Event::click_filesize);
    Toast::showText(QFLang("key_not_open"), this);
}
