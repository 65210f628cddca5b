/*
 * Builds a form for a contact and a message, followed by lines with other ways to get in touch and
 * a bar with the submit button. Submitting checks the input, then compares it with the last ticket
 * that went through, and only sends something new. A ticket is remembered once its sending has
 * succeeded, so a failed one can be submitted again as it is.
 */
#include "mattecraft/Sections/UserCenter/Controller/QFBusinessCoorperationVC.h"

#include "Platform/Core/Settings.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Sections/UserCenter/Model/Support.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Sections/UserCenter/View/QFMaxCountTextView.h"
#include "mattecraft/Sections/UserCenter/View/QFSeriveCenterBottomView.h"
#include "mattecraft/Utils/Extensions/ButtonExtension.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

constexpr int kLongestContact = 28;
constexpr int kLongestMessage = 200;
constexpr int kLineHeight = 21;

/// A line of text with a button that copies what follows its last colon.
class TitleLabelBesideCopy : public QWidget {
public:
    TitleLabelBesideCopy(QWidget* parent, const QString& objectName, const QString& titleStr) : QWidget(parent)
    {
        setFixedHeight(kLineHeight);
        auto* copyBtn = new Button(this, objectName, QFLang("key_copy"), {.textColor = kQFThemeGreen}, [titleStr] {
            // Of "Chat: 12345" this copies "12345". Only the ASCII colon counts, and a text
            // without one is copied whole. The copied value must not contain a colon itself, as
            // only the part after the last one is taken.
            QGuiApplication::clipboard()->setText(titleStr.section(':', -1).trimmed());
            Toast::showText(QFLang("key_copied"));
        });
        // Measured from the button's own text and font, so that it fits in each language, with 10
        // to spare.
        copyBtn->setFixedSize(textWidth(copyBtn->text(), copyBtn->look().font) + 10, kLineHeight);
        auto* label = new Label(this, titleStr, systemFont(15), kDarkText);
        // A long line may shrink from size 15 down to 12 to leave room for the button.
        label->setMinimumScale(0.8);
        QHBoxLayout* row = makeRow(this, 10);
        row->addWidget(label);
        row->addWidget(copyBtn);
        row->addStretch();
    }
};

// The label is made empty and filled afterwards, because the star and the title need different
// colours.
Label* makeRequiredTitleLabel(QWidget* parent, const QString& text)
{
    Label* label = makeParagraph(parent, {}, systemFont(16, QFont::Medium));
    setRichText(label, span("*", 0xFF6B6B) + span(text, 0x222222));
    return label;
}

} // namespace

void QFBusinessCoorperationVC::viewDidLoad()
{
    setTitle(QFLang("key_cooperation1"));
    setBackground(kFormBackground);
    // The submit bar is not part of this column. A bottom margin of the bar's height lets the last
    // line scroll clear of it.
    QVBoxLayout* column = makeScrollingColumn(this, {16, 13, 16, QFSeriveCenterBottomView::kHeight});
    addInputs(column);
    column->addSpacing(26);
    addContactLines(column);
    column->addStretch();
    addSubmitBar();
}

void QFBusinessCoorperationVC::addInputs(QVBoxLayout* column)
{
    using enum QFMaxCountTextViewCustomType;
    m_phoneTextContainerView =
        new QFMaxCountTextView(this, "contactText", kLongestContact, QFLang("key_phone_email_new"), telephone);
    m_phoneTextContainerView->setFixedHeight(50);
    // The message field does not exist yet at this point. The block captures the screen and reads
    // the member when it runs, by which time both fields have been made.
    m_phoneTextContainerView->nextResponderBlock = [this] { m_commentTextContainerView->textView()->setFocus(); };
    m_commentTextContainerView =
        new QFMaxCountTextView(this, "messageText", kLongestMessage, QFLang("key_cooperation_way_hint"), normalContent);
    m_commentTextContainerView->setFixedHeight(140);

    column->addWidget(makeRequiredTitleLabel(this, QFLang("key_contact_info")));
    column->addSpacing(6);
    column->addWidget(m_phoneTextContainerView);
    column->addSpacing(12);
    column->addWidget(makeRequiredTitleLabel(this, QFLang("key_cooperation_way")));
    column->addSpacing(7);
    column->addWidget(m_commentTextContainerView);
}

void QFBusinessCoorperationVC::addContactLines(QVBoxLayout* column)
{
    QHBoxLayout* heading = makeRow(nullptr, 5);
    heading->addWidget(new ImageView(this, imageNamed("icon_message")));
    heading->addWidget(new Label(this, QFLang("key_contact_us"), systemFont(15), kDarkText), 1);
    column->addLayout(heading);

    // Where isCN() holds, the first line comes from contact/qq, elsewhere from contact/email; the
    // second line is the same for both. key_contact4 and key_contact5 need a %1 for the value. The
    // colon that the copy button looks for has to be in the translated texts, as none is added
    // here.
    const bool isMainland = QFCommonTools::isCN();
    const QString firstLine = isMainland ? QFLang("key_contact4").arg(Settings::required("contact/qq"))
                                         : QFLang("key_email") + ' ' + Settings::required("contact/email");
    column->addSpacing(isMainland ? 0 : 10);
    column->addWidget(new TitleLabelBesideCopy(this, "copyFirst", firstLine));
    column->addSpacing(10);
    column->addWidget(
        new TitleLabelBesideCopy(this, "copySecond", QFLang("key_contact5").arg(Settings::required("contact/wechat"))));
    column->addSpacing(10);
    auto* hint = named(new Label(this, QFLang("key_cooperation_hint"), systemFont(15), 0x999999), "cooperationHint");
    hint->setWrapping(Label::LineBreak::characters);
    column->addWidget(hint);
}

void QFBusinessCoorperationVC::addSubmitBar()
{
    auto* bar = new QFSeriveCenterBottomView(this, SeriveCenterLocation::other, false);
    // The bar's own first button serves as the submit button, with its image removed and its text
    // and tap action set here.
    m_submitButton = named(bar->firstBtn(), "submitTicket", QFLang("key_commit"));
    m_submitButton->setImage({});
    m_submitButton->setText(QFLang("key_commit"));
    m_submitButton->onTap([this] { submitTicket(); });
}

void QFBusinessCoorperationVC::submitTicket()
{
    const QString contact = Support::trimmedBlanks(m_phoneTextContainerView->text());
    const QString message = m_commentTextContainerView->text();
    // Whether the form is complete goes by the contact as typed, while the check of the contact
    // gets the trimmed one. The message is sent untrimmed.
    const bool isComplete = !m_phoneTextContainerView->text().isEmpty() && !message.isEmpty();
    // An incomplete form is reported before a faulty contact: a wrong contact with an empty
    // message gets the text about completing the content. No value means no problem.
    if (const auto problem = isComplete ? Support::contactProblem(contact) : "key_add_content_complete") {
        Toast::showError(QFLang(*problem), this);
        return;
    }
    // The form stays filled after it is sent; sending the same again would only file a second ticket.
    const Ticket ticket{contact, message};
    // Before the first success there is no sent ticket, and an empty optional equals no ticket, so
    // the first submission goes on. Changing a single character of the message makes a different
    // ticket.
    if (ticket == m_sentTicket) {
        Toast::showSuccess(QFLang("key_commit_success"));
        return;
    }
    startQueryAnimate(m_submitButton);
    // The ticket is captured by value, so what is remembered is what was sent, even if the user
    // has edited the fields by the time the reply comes.
    Support::sendTicket(contact, message, guarded(this, [this, ticket](bool isSent) {
                            stopQueryAnimate(m_submitButton);
                            if (isSent) {
                                m_sentTicket = ticket;
                                Toast::showSuccess(QFLang("key_commit_success"));
                            } else {
                                Toast::showError(QFLang("key_commit_fail"));
                            }
                        }));
}
