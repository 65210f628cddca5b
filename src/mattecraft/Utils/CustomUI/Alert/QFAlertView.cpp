#include "mattecraft/Utils/CustomUI/Alert/QFAlertView.h"

#include "Platform/UI/Gestures.h"
#include "Platform/UI/Navigation.h"
#include "QFCommonConst/QFCommonConst.h"

namespace {

void applySetting(Label& label, const TextSettingInfo& setting)
{
    if (setting.font)
        label.setFont(*setting.font);
    if (setting.color)
        label.setTextColor(*setting.color);
}

QWidget* makeSheetHeader(QWidget* parent, const QString& text, const QImage& icon)
{
    auto* header = new QWidget(parent);
    auto* iconView = new ImageView(header, icon);
    iconView->setFixedSize(30, 30);
    QHBoxLayout* row = makeRow(header, 6);
    row->addStretch();
    row->addWidget(iconView);
    row->addWidget(named(new Label(header, text, systemFont(20)), "alertHeaderText"));
    row->addStretch();
    return header;
}

} // namespace

std::unique_ptr<QFAlertView> QFAlertView::alert(const QString& title, const TextSettingInfo& titleSetting,
                                                const std::optional<QString>& message,
                                                const TextSettingInfo& messageSetting, Style preferredStyle)
{
    auto alert = std::make_unique<QFAlertView>(title, message.value_or(QString()), preferredStyle);
    applySetting(*alert->titleLabel(), titleSetting);
    applySetting(*alert->messageLabel(), messageSetting);
    // The empty line is a margin, so that the label holds the message and nothing else.
    if (!title.trimmed().isEmpty())
        alert->messageLabel()->setContentsMargins(0, alert->messageLabel()->fontMetrics().height() / 2, 0, 0);
    return alert;
}

void QFKTAlertView::showAlert(Screen* presenter, const QString& title, const std::optional<QString>& message,
                              const QString& firstTitle, const QString& secondTitle, Action secondHandler,
                              Action firstHandler)
{
    const QColor green = QFRGBHexColor(0x00CC8F);
    auto alert = QFAlertView::alert(title, {systemFont(18, QFont::Bold), green}, message,
                                    {systemFont(16), QFRGBHexColor(0x030303)}, Alert::Style::alert);
    alert->addAction({firstTitle, std::move(firstHandler), {}, QFRGBHexColor(0x666666)});
    alert->addAction({secondTitle, std::move(secondHandler), {}, green});
    presenter->present(std::move(alert));
}

void QFKTAlertView::showLeaveAlert(Screen* presenter, Action leave)
{
    showAlert(presenter, {}, QFLang("key_leave_tip"), QFLang("key_text_cancel"), QFLang("key_alert_suer"),
              std::move(leave));
}

bool QFKTAlertView::shouldLeave(Screen* screen, bool hasUnsavedWork, bool byGesture)
{
    if (!hasUnsavedWork)
        return true;
    if (!byGesture) {
        showLeaveAlert(screen, guarded(screen, [screen] {
                           if (NavigationController* stack = screen->navigationController())
                               stack->pop();
                       }));
    }
    return false;
}

void QFKTAlertView::showAttributedAlert(Screen* presenter, const QString& text, const QImage& icon,
                                        const QString& firstTitle, const QString& secondTitle, Action firstHandler,
                                        Action secondHandler)
{
    NavigationController* stack = presenter->navigationController();
    if (!stack)
        return;
    auto sheet = QFAlertView::alert({}, {}, {}, {}, Alert::Style::actionSheet);
    sheet->addAccessory(makeSheetHeader(sheet.get(), text, icon));
    sheet->addAction({firstTitle, std::move(firstHandler), {}, QFRGBHexColor(0x333333)});
    sheet->addAction({secondTitle, std::move(secondHandler), {}, QFRGBHexColor(0x333333)});
    stack->present(std::move(sheet));
}

QFKTVerticalAlertView::QFKTVerticalAlertView(QWidget* parent)
    : View(parent, {Theme::current().mask}), m_card(new View(this, {Qt::white, 14})),
      m_titleLabel(new Label(m_card, {}, systemFont(18, QFont::Bold), Theme::current().accent, Qt::AlignCenter)),
      m_messageLabel(new Label(m_card, {}, systemFont(15), Theme::current().text, Qt::AlignCenter)),
      m_firstButton(new Button(m_card, "firstButton", {}, {.font = systemFont(17)}, [this] { didSelectButton(0); })),
      m_secondButton(new Button(m_card, "secondButton", {},
                                {.font = systemFont(17), .textColor = Theme::current().secondaryText},
                                [this] { didSelectButton(1); }))
{
    m_card->setFixedWidth(alertViewWidth);
    QVBoxLayout* card = makeColumn(m_card);
    QVBoxLayout* texts = makeColumn(nullptr, 10, {16, 20, 16, 20});
    card->addLayout(texts);
    for (Label* label : {m_titleLabel, m_messageLabel}) {
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    for (Button* button : {m_firstButton, m_secondButton}) {
        button->setFixedHeight(46);
        card->addWidget(makeHairline(m_card));
        card->addWidget(button);
    }
    makeColumn(this)->addWidget(m_card, 0, Qt::AlignCenter);

    setAttribute(Qt::WA_NoMousePropagation);
    addTapGesture(this, [this](QPointF point) {
        if (!m_card->geometry().contains(point.toPoint()))
            discard(this);
    });
    fillParent(this);
}

void QFKTVerticalAlertView::didSelectButton(int tag)
{
    const QPointer<QWidget> alive = this;
    notify(tag == 0 ? firstHandler : tag == 1 ? secondHandler : Action());
    discard(alive);
}

QFAlertDeleteSuccessView::QFAlertDeleteSuccessView(QWidget* parent)
    : View(parent, {Qt::white, 12}),
      m_titleLabel(new Label(this, QFLang("key_alert_deleteSuccess"), systemFont(16, QFont::Medium),
                             Theme::current().text, Qt::AlignCenter))
{
    QVBoxLayout* column = makeColumn(this, 12, {32, 24, 32, 24});
    column->addWidget(new ImageView(this, imageNamed("alertDeleteSuccess"), ContentMode::center));
    column->addWidget(m_titleLabel);
}
