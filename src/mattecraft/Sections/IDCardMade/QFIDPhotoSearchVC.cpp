/*
 * Finds a photo size by typing or from tags of the popular ones. `viewDidLoad` loads the full list
 * once and puts three views in the same place: the tags, the table of matches and the note that
 * nothing was found. `showOnly` keeps exactly one of them visible. Each edit runs `search` over
 * the full list again, so deleting a character brings earlier matches back.
 */
#include "mattecraft/Sections/IDCardMade/QFIDPhotoSearchVC.h"

#include "Platform/UI/Gestures.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/IDCardMade/StandardViews.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"

namespace {

constexpr int kMargin = 16;
constexpr int kTagsTop = 40;
constexpr int kTagHeight = 44;
constexpr int kTagPadding = 10;
constexpr int kTagRowGap = 10;
constexpr int kWidestTagText = 200;
constexpr QColor kTextColor(0x33, 0x33, 0x33);
QFont tagFont()
{
    return systemFont(14);
}

} // namespace

// Lays the tags out like words in a line, each from the frame of the one before; a null `previous`
// starts the first row. On a screen 375 wide, after a tag at 16 that is 120 wide, the next would
// start at 152. If it is 200 wide, it ends at 352 and fits with its margin of 16. If it is 220
// wide, it moves to x = 16, 54 lower.
QRect hotTagFrame(const QRect& previous, const QString& text)
{
    const QSize size(wrappedTextWidth(text, tagFont(), kWidestTagText) + 2 * kTagPadding, kTagHeight);
    if (previous.isNull())
        return {{kMargin, kTagsTop}, size};
    const int x = previous.x() + previous.width() + kMargin;
    if (x + size.width() + kMargin <= kQFScreenWidth())
        return {{x, previous.y()}, size};
    return {{kMargin, previous.y() + kTagHeight + kTagRowGap}, size};
}

QFIDPhotoSearchVC::QFIDPhotoSearchVC()
{
    setNavigationBarHidden(true);
}

void QFIDPhotoSearchVC::viewDidLoad()
{
    setBackground(Qt::white);
    m_allDatas = allStandards();
    m_hotView = makeHotView();
    m_tableView = makeTable("matches", m_searchDatas);
    m_noResultView = makeNoResultView();

    QVBoxLayout* column = makeColumn(this, 10, {0, 10, 0, 0});
    column->addWidget(makeSearchView());
    // The three views have the same stretch, and a Qt layout gives hidden widgets no room, so the
    // visible one fills all the space below the search row.
    column->addWidget(m_hotView, 1);
    column->addWidget(m_tableView, 1);
    column->addWidget(m_noResultView, 1);
    // Needs all three views, as it goes through each of them.
    showOnly(m_hotView);
    // The keyboard goes at a tap that meets no control; a result's card takes its own tap.
    addTapGesture(this, [] { PhoneWindow::shared().resetFocus(); });
}

void QFIDPhotoSearchVC::viewDidAppear()
{
    m_textField->setFocus();
}

QWidget* QFIDPhotoSearchVC::makeSearchView()
{
    auto* view = new QWidget(this);
    m_textField = new TextField(view, "standardQuery", QFLang("key_search_IDphoto"));
    m_textField->setFont(systemFont(18));
    m_textField->setColors(QColor(0x666666), kSearchPlaceholderColor);
    m_textField->addClearButton();
    connect(m_textField, &TextField::textEdited, this, &QFIDPhotoSearchVC::search);
    // Return only takes the focus from the field. There is no search left to start, since each
    // edit has already run one.
    connect(m_textField, &TextField::returnPressed, this, [this] { setFocus(); });

    auto* cancel =
        new Button(view, "cancelSearch", QFLang("key_text_cancel"), {.font = systemFont(16), .textColor = kTextColor},
                   [this] { navigationController()->pop(); });
    cancel->setFixedSize(50, 30);
    addEscapeButton(cancel);

    QHBoxLayout* row = makeRow(view, 6, {10, 0, 14, 0});
    row->addWidget(makeSearchBox(view, m_textField, 10), 1);
    row->addWidget(cancel);
    return view;
}

QWidget* QFIDPhotoSearchVC::makeHotView()
{
    auto* view = named(new QWidget(this), "hotStandards");
    makePopularCaption(view, {kMargin, 0});

    const ButtonLook look{.font = tagFont(), .textColor = kTextColor, .backdrop = {QColor(0xF5F5F5), 8}};
    // A default `QRect` is null, which tells `hotTagFrame` to place the first tag.
    QRect frame;
    for (int index = 0; const QFIDPhotoModel& standard : hotStandards()) {
        // The handler copies `standard`. The list from `hotStandards` lives only as long as the
        // loop, so a reference would dangle by the time of a tap.
        auto* tag = new Button(view, QString("hotStandard_%1").arg(index++), tagTitle(standard), look,
                               [this, standard] { didSelect(standard); });
        // Measures the button's own text, so the frame fits what is shown, and keeps the result as
        // the starting point for the next tag.
        frame = hotTagFrame(frame, tag->text());
        tag->setGeometry(frame);
    }
    return view;
}

QWidget* QFIDPhotoSearchVC::makeNoResultView()
{
    auto* view = named(new QWidget(this), "noResult");
    QVBoxLayout* column = makeColumn(view, 10, {10, 45, 10, 0});
    column->addWidget(new Label(view, QFLang("key_not_found"), systemFont(16), kTextColor, Qt::AlignCenter));
    column->addSpacing(5);
    auto* explanation = named(
        new Label(view, QFLang("key_not_found2"), systemFont(14), QColor(0x999999), Qt::AlignCenter), "noResultHint");
    explanation->setWrapping(Label::LineBreak::words, 10);
    column->addWidget(explanation);
    column->addStretch();
    return view;
}

void QFIDPhotoSearchVC::search(const QString& text)
{
    // An empty query brings the popular tags back instead of listing every standard, which is what
    // `matchingStandards` would return for it.
    if (text.isEmpty())
        return showOnly(m_hotView);

    m_searchDatas = matchingStandards(m_allDatas, text);
    m_tableView->reload();
    // Without this, a list scrolled down for the last query could hide the first matches of the
    // new one.
    m_tableView->setOffset(0);
    showOnly(m_searchDatas.isEmpty() ? m_noResultView : m_tableView);
    // Logged for each edit that finds nothing: if "abc" has no match, typing on to "abcd" logs a
    // second event.
    if (m_searchDatas.isEmpty())
        QFEraserBehaviorLog::log(QFEraserBehaviorLog::Event::enter_search_noresult_size, {{"text", text}});
}

// `shown` must be one of the three views, or all of them end up hidden.
void QFIDPhotoSearchVC::showOnly(QWidget* shown)
{
    for (QWidget* part : std::initializer_list<QWidget*>{m_hotView, m_tableView, m_noResultView})
        part->setVisible(part == shown);
}
