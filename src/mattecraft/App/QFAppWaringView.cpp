/*
 * Lays out the consent dialog and reports what the user does through the callbacks its owner sets.
 * The text is translated, escaped and given two links whose targets are internal words; handleLink
 * turns a clicked word into the real address and passes that on. The owner sizes the dialog with
 * measuredTextHeight, so the layout here and the height added there have to agree.
 */
#include "mattecraft/App/QFAppWaringView.h"

#include "Platform/UI/Controls.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Utils/Settings/AppConstants.h"
#include "mattecraft/Utils/Settings/QFAppSetting.h"

namespace {

// These words serve as link targets in the text and are compared in handleLink, so both places
// must use the same constants.
constexpr char kTermsLink[] = "gotoService";
constexpr char kPrivacyLink[] = "gotoPrivacy2";
constexpr double kCornerRadius = 5;
/// From the dialog's sides; the title spans it whole.
constexpr int kTextInset = 10;
constexpr int kAgreeInset = 10;
constexpr int kDisagreeInset = 5;

// The row is made without a parent; adding it to the column gives it an owner. The inset applies
// to the left and right sides.
void addInset(QVBoxLayout* column, QWidget* row, int inset, int stretch = 0)
{
    QHBoxLayout* line = makeRow(nullptr, 0, {inset, 0, inset, 0});
    line->addWidget(row);
    column->addLayout(line, stretch);
}

// The name is escaped before the search because the text already is: "A & B" stands there as "A
// &amp; B" and would not be found otherwise. A translation that lacks the name is left without
// that link.
void linkFirstOccurrence(QString& html, const QString& name, const QString& link)
{
    const QString escaped = name.toHtmlEscaped();
    if (const qsizetype start = html.indexOf(escaped); start >= 0)
        html.replace(start, escaped.size(),
                     QString(R"(<a href="%1" style="color: %2">%3</a>)").arg(link, kQFThemeGreen.name(), escaped));
}

QString consentHtml()
{
    const QString terms = QFLang("key_login_termsService");
    const QString privacy = QFLang("key_login_privacypolicy");
    // The order matters. Names go in before escaping, so that they are escaped with the rest;
    // links and line breaks come after it, or their tags would show up as text.
    QString html = QFLang("key_terms_service_and_privacy_content")
                       .replace("[#key_login_termsService#]", terms)
                       .replace("[#key_login_privacypolicy#]", privacy)
                       .toHtmlEscaped();
    linkFirstOccurrence(html, terms, kTermsLink);
    linkFirstOccurrence(html, privacy, kPrivacyLink);
    return html.replace('\n', "<br>");
}

QLabel* makeConsentText(QWidget* parent)
{
    auto* label = named(new QLabel(consentHtml(), parent), "consentText");
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Qt's own menu would offer to copy the link's address, which here is just an internal word.
    label->setContextMenuPolicy(Qt::NoContextMenu);
    label->setWordWrap(true);
    label->setFont(systemFont(14));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x808080));
    label->setPalette(palette);
    return label;
}

} // namespace

QFAppWaringView::QFAppWaringView(QWidget* parent)
    : View(parent, {Qt::white, kCornerRadius}), m_descLabel(makeConsentText(this))
{
    setObjectName("consentDialog");
    auto* title =
        named(new Label(this, QFLang("key_service_privacy"), systemFont(15, QFont::Bold), Qt::black, Qt::AlignCenter),
              "consentTitle");
    title->setMinimumScale(0.5);
    title->setFixedHeight(40);
    // QLabel emits this signal only while it does not open links itself, which is its default.
    connect(m_descLabel, &QLabel::linkActivated, this, &QFAppWaringView::handleLink);

    auto* agree =
        new Button(this, "agree", QFLang("key_accepty"),
                   {.font = systemFont(15), .textColor = Qt::white, .backdrop = {kQFThemeGreen, kCornerRadius}},
                   [this] { notify(selectAgree); });
    agree->setFixedHeight(35);
    auto* disagree =
        new Button(this, "disagree", QFLang("key_disAccepty"), {.font = systemFont(10), .textColor = QColor(0xAAAAAA)},
                   [this] { notify(selectDisagree); });
    disagree->setFixedHeight(25);

    QVBoxLayout* column = makeColumn(this, 0, {0, 5, 0, 10});
    column->addWidget(title);
    // The one row that stretches. The fixed parts add up to 5 + 40 + 25 + 35 + 10 + 25 + 10 = 150,
    // so of the 170 that dialogFrame adds to the text's height, 20 are left over for this row.
    addInset(column, m_descLabel, kTextInset, 1);
    column->addSpacing(25);
    addInset(column, agree, kAgreeInset);
    column->addSpacing(10);
    addInset(column, disagree, kDisagreeInset);
}

int QFAppWaringView::measuredTextHeight(int dialogWidth) const
{
    // The narrower width wins, and narrower text is at least as tall. With a screen of 375 and a
    // dialog of 295 it is min(235, 275) = 235, although the text is laid out 275 wide.
    return m_descLabel->heightForWidth(std::min(kQFScreenWidth() - 140, dialogWidth - 2 * kTextInset));
}

void QFAppWaringView::handleLink(const QString& link)
{
    if (link == kTermsLink)
        notify(selectServiceUrl, QFAppSetting::termsUrl());
    else if (link == kPrivacyLink)
        notify(selectPrivacyUrl, QFAppSetting::privacyUrl());
}
