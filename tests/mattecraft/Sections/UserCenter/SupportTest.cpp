/*
 * Drives the help, chat, feedback, ticket and rating screens through a simulated phone. A test
 * taps and types by object name, lets time pass with advance or settle, then checks the screen,
 * the toasts, the fake web page or the requests that the local service received. Replies are
 * scripted before the tap that causes the request. Feedback and chat are reached through the help
 * page, whose buttons appear after a delay, so a test has to wait before it taps them.
 */
#include "mattecraft/Sections/UserCenter/Model/Support.h"
#include "MineFixture.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Zip.h"
#include "mattecraft/Sections/UserCenter/Controller/QFCustomerCenterController.h"
#include "mattecraft/Sections/UserCenter/Controller/QFFeedBackViewController.h"
#include "mattecraft/Sections/UserCenter/Controller/RatingViewController.h"
#include "support/FakeWebEngine.h"
#include "support/Photos/TestPhotos.h"
#include "support/Pictures.h"
#include "support/WidePhone.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStyleHints>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class SupportTest : public MineFixture {
protected:
    // The help page's buttons are not there at first, hence the 600 ms before the tap. Finishing
    // the page load also takes away the toast that is up while it loads.
    void openFeedback()
    {
        phone.click("1");
        advance(600ms);
        FakeWebEngine::latest()->finish();
        phone.click("firstBtn");
    }

    void sendFeedback(const QString& description, const QString& email)
    {
        phone.type("feedbackText", description);
        phone.type("feedbackEmail", email);
        phone.click("sendFeedback");
        settle();
    }

    // Leaves the message box as it is, so a test can submit once without a message and then fill
    // it in for the submissions that follow.
    void submitTicket(const QString& contact)
    {
        phone.type("contactText", contact);
        phone.click("submitTicket");
        settle();
    }

    TestPhotos photos;
};

using MainlandSupportTest = MainlandMineFixture;

} // namespace

TEST_F(SupportTest, TheHelpPageFollowsTheLanguageAndStopsWaitingWhenItFails)
{
    phone.click("1");
    EXPECT_THAT(FakeWebEngine::latest()->loads, ElementsAre(QUrl(service().url("/matte-craft-questions?lang=en"))));
    EXPECT_EQ(Toast::all().size(), 1);
    FakeWebEngine::latest()->fail();
    EXPECT_THAT(Toast::all(), IsEmpty());
    phone.screenshot("help-failed");
    ASSERT_TRUE(phone.find("emptyAction"));
    phone.click("emptyAction");
    EXPECT_EQ(FakeWebEngine::latest()->loads.size(), 2);
    EXPECT_EQ(Toast::all().size(), 1);
    FakeWebEngine::latest()->finish();
    EXPECT_FALSE(phone.find("emptyAction"));
    EXPECT_THAT(Toast::all(), IsEmpty());

    // Russian and Thai have a path of their own. A locale such as de-IT falls back to the common
    // page, which takes the language as a query item.
    for (const auto& [locale, path] :
         {std::pair{"ru-RU", "/help/ru"}, {"th-TH", "/help/th"}, {"de-IT", "/matte-craft-questions"}}) {
        Settings::set("device/locale", locale);
        EXPECT_EQ(Support::helpPage().path(), path);
    }
}

TEST_F(SupportTest, TheOverseasChatIsReportedAndKeepsItsTitle)
{
    phone.click("1");
    EXPECT_FALSE(phone.find("secondBtn"));
    advance(600ms);
    phone.click("secondBtn");
    FakeWebEngine::latest()->finish("Another title");

    EXPECT_THAT(FakeWebEngine::latest()->loads, ElementsAre(QUrl(service().url("/chat/1001/2"))));
    EXPECT_TRUE(phone.shows(QFLang("key_onlineConsultation")));
    EXPECT_EQ(usageEvents("click_me_online_consult").size(), 1);
}

TEST_F(MainlandSupportTest, TheChatOfASignedInUserNeedsAToken)
{
    phone.click("1");
    advance(600ms);
    // Opens the chat and returns the encoded query of its first load, or an empty string if the
    // customer centre is still on top because no chat opened. Escape leaves the chat, so that the
    // next call finds the button again.
    const auto chatQuery = [this] {
        phone.click("secondBtn");
        settle();
        if (phone.top<QFCustomerCenterController>())
            return QString();
        const QString query = FakeWebEngine::latest()->loads.value(0).query(QUrl::FullyEncoded);
        phone.key(Qt::Key_Escape);
        return query;
    };
    const QString plain = "instanceId=1001&terminalType=&preview=1";
    EXPECT_EQ(chatQuery(), plain);

    signIn();
    EXPECT_TRUE(chatQuery().startsWith(plain + "&token="));
    EXPECT_EQ(lastRequest("users/token").value("NickName"), "Ada");

    // The token holds characters with a meaning in a URL. Unescaped, & would start another query
    // item and # the fragment, so + & = # must go out as %2B %26 %3D %23.
    script("users/token", Script::reply(Reply::success(QJsonObject{{"Token", "a+b&c=d#e"}})));
    EXPECT_EQ(chatQuery(), plain + "&token=a%2Bb%26c%3Dd%23e");
    // A successful reply without a token counts as a failure: the chat stays closed and a message
    // says so.
    script("users/token", Script::reply(Reply::success()));
    EXPECT_EQ(chatQuery(), "");
    EXPECT_TRUE(phone.shows(QFLang("key_chat_unavailable"))) << phone.texts().join(" | ").toStdString();
    EXPECT_THAT(usageEvents("click_me_online_consult"), IsEmpty());
}

TEST_F(MainlandSupportTest, TheChatWithTheServiceDownSaysSo)
{
    phone.click("1");
    advance(600ms);
    signIn();
    stopService();
    phone.click("secondBtn");
    settle();
    EXPECT_TRUE(phone.top<QFCustomerCenterController>());
    EXPECT_TRUE(phone.shows("The server cannot be reached. Check your connection and try again."))
        << phone.texts().join(" | ").toStdString();
    phone.screenshot("support-chat-down");
    Toast::hideAll();

    // A signed-in user's token is fetched before the chat opens, which is why the customer centre
    // stayed on top above. A guest needs no token, so now the chat opens and the web page itself
    // fails, with another message.
    UserCenter::shared().clearUserInfo();
    phone.click("secondBtn");
    settle();
    FakeWebEngine::latest()->fail();
    EXPECT_TRUE(phone.shows(QFLang("key_weak_net")));
    phone.screenshot("support-chat-page-down");
}

TEST_F(SupportTest, FeedbackCarriesItsReducedPhotosAndNoOlderOnes)
{
    const QString folder = Folders::documents() + "/customerUploadImages";
    ASSERT_TRUE(writeFile(folder + "/5.png", "left behind"));
    photos.add("small.png", quadrantPicture({40, 40}));
    photos.add("wide.jpg", quadrantPicture({3000, 1500}));
    // The photo added last comes first in the grid: removed.png, wide.jpg, small.png. Deleting
    // attachments_0 therefore leaves wide.jpg to become 0.png in the archive and small.png to
    // become 1.png.
    photos.add("removed.png", quadrantPicture({60, 60}));
    openFeedback();
    // The card hangs from the description, not from the tip, whose height would otherwise widen the gap.
    const auto emailTop = [this] {
        const QRect description = phone.frameOf(phone.find("feedbackText")->parentWidget());
        return phone.frameOf(phone.find("feedbackEmail")->parentWidget()).top() - description.bottom() - 1;
    };
    const auto gridHeight = [this] { return phone.find("attachments")->height(); };
    EXPECT_EQ(emailTop(), gridHeight() + 65);
    // The description's first character sits 12 inside its card.
    auto* description = phone.find<TextView>("feedbackText");
    QTextCursor start = description->textCursor();
    start.setPosition(0);
    const QRect card = phone.frameOf(description->parentWidget());
    const QPoint first = description->viewport()->mapTo(&phone.window(), description->cursorRect(start).topLeft());
    EXPECT_EQ(first.x() - card.left(), 12);
    EXPECT_EQ(first.y() - card.top(), 12);
    // Three cells share the width: (375 - 32 - 28) / 3 = 105, so the grid is 125 high while it
    // holds just the cell that opens the picker.
    const int side = (375 - 32 - 28) / 3;
    EXPECT_EQ(gridHeight(), side + 20);
    phone.click("attachments_0");
    pickPhotos(3);
    phone.screenshot("feedback");
    // Three photos and the adding cell need a second row: 2 * 105 + 34 = 244. The email card has
    // to move down by the same 119.
    EXPECT_EQ(gridHeight(), 2 * side + 24 + 10);
    EXPECT_EQ(emailTop(), gridHeight() + 65);
    phone.click(phone.find("attachments_0")->findChild<QWidget*>("deleteImage"));
    phone.click("attachments_0");
    phone.screenshot("feedback-preview");
    // The photo is reduced before sending: 3000 by 1500 is already 2000 wide in the preview, and
    // arrives as 2000 by 1000 with its proportions kept.
    EXPECT_EQ(phone.find<ImageView>("imagePreview")->image().width(), 2000);
    // 15 from the right edge, and 31 above the foot of the bars (88 points high).
    EXPECT_EQ(phone.frameOf(phone.find("previewClose")), QRect(375 - 15 - 14, 88 - 31, 14, 14));
    phone.clickAt({355, 64});

    sendFeedback("It hums", " a@b.co ");

    const LocalService::Request sent = lastRequest("feedbacks");
    EXPECT_EQ(sent.value("contact"), "a@b.co");
    EXPECT_EQ(sent.value("description"), "It hums \n\n\n系统提示：用户提交的附件包含图片");
    ASSERT_TRUE(writeFile(homePath("sent.zip"), sent.part("files")->content));
    ASSERT_TRUE(Zip::unpack(homePath("sent.zip"), homePath("sent")));
    const QDir attached(homePath("sent/addFile/customerUploadImages"));
    // The exact list also shows that 5.png, left in the folder before the test, was not packed
    // along.
    EXPECT_THAT(attached.entryList(QDir::Files), ElementsAre("0.png", "1.png"));
    EXPECT_EQ(ImageCodec::sizeOfFile(attached.filePath("0.png")), QSize(2000, 1000));
    EXPECT_EQ(ImageCodec::sizeOfFile(attached.filePath("1.png")), QSize(40, 40));
    EXPECT_FALSE(QFile::exists(folder));

    EXPECT_TRUE(phone.top<QFCustomerCenterController>());
    // The feedback page closes first and the toast follows 500 ms later. Checking at 499 ms and
    // again 1 ms later pins that delay from both sides.
    advance(499ms);
    EXPECT_THAT(takeToasts(), IsEmpty());
    advance(1ms);
    EXPECT_EQ(takeToasts(), toastOf("key_feedback_success"));
}

using WideSupportTest = OnWidePhone<SupportTest>;

TEST_F(WideSupportTest, TheFeedbackEmailCardStillHangsFromTheDescription)
{
    openFeedback();
    // The numbers below hold for this width alone: the cells come to (414 - 32 - 28) / 3 = 118,
    // the grid to 138 and the gap above the email card to 203.
    ASSERT_EQ(phone.top()->width(), 414);
    const QRect description = phone.frameOf(phone.find("feedbackText")->parentWidget());
    const QRect email = phone.frameOf(phone.find("feedbackEmail")->parentWidget());
    const int grid = phone.find("attachments")->height();
    EXPECT_EQ(grid, (414 - 32 - 28) / 3 + 20);
    EXPECT_EQ(email.top() - description.bottom() - 1, grid + 65);
    phone.screenshot("feedback-wide");
}

TEST_F(SupportTest, FeedbackIsCheckedAndCanBeSentAgainAfterAFailure)
{
    openFeedback();
    // Both fields are wrong here, and the missing description is reported first. A single blank
    // passes as a description, so the next call gets as far as the email address.
    sendFeedback("", "nobody");
    EXPECT_EQ(takeToasts(), toastOf("key_add_content_complete"));
    sendFeedback(" ", "a@b.email");
    EXPECT_EQ(takeToasts(), toastOf("key_seting_sendLawEmail"));
    EXPECT_THAT(requests("feedbacks"), IsEmpty());

    photos.add("kept.png", quadrantPicture({40, 40}));
    phone.click("attachments_0");
    pickPhotos(1);
    // The script covers one request, so the second sending below succeeds without another script.
    script("feedbacks", Script::fail(), 1);
    sendFeedback("It hums", "a@b.co");
    phone.screenshot("feedback-failed");
    EXPECT_EQ(takeToasts(), toastOf("key_feedback_failed"));
    const auto* text = phone.find<QPlainTextEdit>("feedbackText");
    // The box keeps what was typed, without the notice about pictures that the request carries. If
    // the notice were written back into the box, the second sending would contain it twice.
    EXPECT_EQ(text->toPlainText(), "It hums");
    EXPECT_EQ(text->palette().color(QPalette::Text), QColor(0x333333));
    EXPECT_TRUE(phone.find("attachments_1"));

    phone.clickText(QFLang("key_seting_sendFeedBack"));
    settle();
    EXPECT_EQ(lastRequest("feedbacks").value("description"), "It hums \n\n\n系统提示：用户提交的附件包含图片");
    EXPECT_FALSE(phone.top<QFFeedBackViewController>());
}

TEST_F(SupportTest, FeedbackWhosePicturesCannotBeWrittenGoesAndSaysWhyOnStandardOutput)
{
    // A file where the pictures' folder belongs.
    ASSERT_TRUE(writeFile(Folders::documents() + "/customerUploadImages", "in the way"));
    openFeedback();
    photos.add("kept.png", quadrantPicture({40, 40}));
    phone.click("attachments_0");
    pickPhotos(1);
    // Capturing starts right before the sending, so that the two lines counted below do not
    // include output of the earlier steps.
    testing::internal::CaptureStdout();
    sendFeedback("It hums", "a@b.co");
    const QString printed = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(printed.contains("customerUploadImages")) << printed.toStdString();
    EXPECT_EQ(printed.count('\n'), 2) << printed.toStdString();
    EXPECT_EQ(requests("feedbacks").size(), 1);
}

TEST_F(SupportTest, ATicketNeedsAContactAndSucceedsOnlyWithStatusOne)
{
    phone.click("2");
    phone.screenshot("cooperation");
    submitTicket("13800138000");
    EXPECT_EQ(takeToasts(), toastOf("key_add_content_complete"));
    phone.type("messageText", "Hello");
    // A refused contact without an @ and one with an @ get different messages. None of the three
    // refused forms reaches the service.
    submitTicket("138 0013");
    EXPECT_EQ(takeToasts(), toastOf("key_commit_fail"));
    submitTicket("a@b");
    EXPECT_EQ(takeToasts(), toastOf("key_seting_sendLawEmail"));
    EXPECT_THAT(requests(), IsEmpty());

    submitTicket(" 13800138000 ");
    EXPECT_EQ(takeToasts(), toastOf("key_commit_success"));
    QStringList parts;
    for (const LocalService::FormPart& part : lastRequest().parts)
        parts << part.name + '=' + part.content;
    EXPECT_THAT(parts,
                ElementsAre("email=13800138000", "problem_type=7", "problem_subject=Matte Craft Business Cooperation",
                            "problem_content=Hello", "pro_id=482"));
    EXPECT_EQ(lastRequest().target, "/api/support?action=common-submit-ticket");
    EXPECT_EQ(lastRequest().bearerToken(), "");

    // The status in the body decides: a reply that arrives but carries 200 there is a failure. The
    // contact of 30 digits is cut to 28 before it is sent.
    script("api/support", Script::body(R"({"status":200})"));
    submitTicket(QString(30, '9'));
    EXPECT_EQ(lastRequest().value("email"), QString(28, '9'));
    EXPECT_EQ(takeToasts(), toastOf("key_commit_fail"));
    EXPECT_TRUE(phone.shows(QFLang("key_commit")));
}

TEST_F(SupportTest, ATicketIsFiledOnceHoweverOftenTheSameFormIsSent)
{
    phone.click("2");
    phone.type("messageText", "Hello");
    // Holds the reply back until release, so the second tap falls into the time when the first
    // request is still open.
    script("api/support", Script::stall());
    phone.type("contactText", "a@b.com");
    phone.click("submitTicket");
    phone.click("submitTicket");
    settle();
    scripting().release();
    settle();
    EXPECT_EQ(takeToasts(), toastOf("key_commit_success"));
    EXPECT_EQ(requests().size(), 1) << "a second tap while it was sent";

    // An unchanged form that was already filed gets the success message again without a request.
    // Changing the message makes it a new ticket.
    phone.click("submitTicket");
    settle();
    EXPECT_EQ(takeToasts(), toastOf("key_commit_success")) << "the form keeps its contents";
    EXPECT_EQ(requests().size(), 1) << "the same form again";

    phone.type("messageText", "Hello again");
    phone.click("submitTicket");
    settle();
    ASSERT_EQ(requests().size(), 2) << "another message";
    EXPECT_EQ(lastRequest().value("problem_content"), "Hello again");
}

TEST_F(SupportTest, TheTicketFormsHintWrapsAtAnyCharacter)
{
    phone.click("2");
    auto* hint = phone.find<Label>("cooperationHint");
    // A short word then a long one: broken at words, the first line would hold the short word alone.
    hint->setText("a " + QString(200, 'b'));
    Label byCharacters(nullptr, hint->text(), hint->font());
    byCharacters.setWrapping(Label::LineBreak::characters);
    Label byWords(nullptr, hint->text(), hint->font());
    byWords.setWordWrap(true);
    // Guards the check below: if both ways of wrapping gave the same height at this width,
    // comparing heights could not tell them apart.
    ASSERT_NE(byCharacters.heightForWidth(hint->width()), byWords.heightForWidth(hint->width()));
    EXPECT_EQ(hint->heightForWidth(hint->width()), byCharacters.heightForWidth(hint->width()));
}

TEST_F(SupportTest, TheTicketFormsBoxesHaveAGreenCaret)
{
    phone.click("2");
    for (const char* name : {"contactText", "messageText"}) {
        phone.click(name);
        phone.type(name, "a");
        EXPECT_EQ(caretColorOf(phone.find<TextView>(name)), kQFThemeGreen) << name;
    }
}

TEST_F(SupportTest, TheTicketFormMovesOnWithReturnAndCopiesBareAddresses)
{
    phone.click("2");
    phone.click("contactText");
    // The first Return moves the focus to the message box and leaves no line break in the contact.
    // The second is typed into the message, where line breaks are allowed.
    phone.key(Qt::Key_Return);
    phone.key(Qt::Key_Return);
    EXPECT_EQ(phone.find<TextView>("contactText")->toPlainText(), "");
    EXPECT_EQ(phone.find<TextView>("messageText")->toPlainText(), "\n");

    phone.click("copyFirst");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "business@example.com");
}

TEST_F(SupportTest, TheRatingDialogReportsItsCommentUpToTheLimit)
{
    QList<std::pair<bool, QString>> reports;
    auto dialog = std::make_unique<RatingViewController>();
    dialog->editBlock = [&](bool hasComment, const QString& comment) { reports.emplace_back(hasComment, comment); };
    RatingViewController* shown = phone.push(std::move(dialog));
    EXPECT_TRUE(phone.shows(QFLang("key_starRating")));
    EXPECT_FALSE(phone.find("comment"));

    shown->ratingMode = QFRatingMode::lowScoreWithCommentMode;
    // Acts on the mode set above: the comment box, absent until now, can be found afterwards.
    shown->applyRatingMode();
    phone.screenshot("rating");
    // The emoji would be cut in half, and the letter after the limit is refused.
    const QString text(299, 'a');
    // The limit is 300 UTF-16 units. The emoji takes two, and 299 + 2 = 301, so it is dropped
    // whole and 299 letters remain; b then makes 300, and c changes nothing and is not reported.
    // The first report, with no comment, comes before any of these insertions.
    phone.find<TextView>("comment")->insertPlainText(text + "😀");
    phone.find<TextView>("comment")->insertPlainText("b");
    phone.find<TextView>("comment")->insertPlainText("c");
    phone.type("comment", "");
    EXPECT_EQ(reports, (decltype(reports){{false, ""}, {true, text}, {true, text + 'b'}, {false, ""}}));
}

TEST_F(SupportTest, TheRatingDialogsCommentHasAGreyCaretAndATapBesideItEndsTheComment)
{
    RatingViewController* shown = phone.push(std::make_unique<RatingViewController>());
    shown->ratingMode = QFRatingMode::lowScoreWithCommentMode;
    shown->applyRatingMode();
    auto* comment = phone.find<TextView>("comment");
    const auto caretColor = [&] { return caretColorOf(comment); };
    phone.click(comment);
    ASSERT_TRUE(comment->hasFocus());
    EXPECT_EQ(caretColor(), QColor(0x666666));
    phone.type("comment", "Nice");
    EXPECT_EQ(caretColor(), QColor(0x666666));
    phone.screenshot("rating-comment");
    // It blinks, and shows steadily again at the next keystroke.
    advance(Duration(QGuiApplication::styleHints()->cursorFlashTime() / 2));
    // The flash time covers one whole cycle, so after half of it the caret is hidden and the same
    // spot shows the colour behind it. The Left key then restarts the blinking without changing
    // the text.
    EXPECT_EQ(caretColor(), QColor(0xF6F6F6));
    phone.key(Qt::Key_Left);
    EXPECT_EQ(caretColor(), QColor(0x666666));

    for (const QPoint beside :
         {phone.centerOf(phone.find("stars")), phone.frameOf(shown).bottomLeft() + QPoint(10, -10)}) {
        // The previous round took the focus away, so each round has to give it back before tapping
        // beside the box.
        phone.click(comment);
        ASSERT_TRUE(comment->hasFocus());
        phone.clickAt(beside);
        EXPECT_FALSE(comment->hasFocus()) << beside.x() << "," << beside.y();
    }
}
