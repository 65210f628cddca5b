#include "QFShareLib/Kit/HUDManager.h"
#include "QFShareLib/Kit/LinkTextView.h"
#include "QFShareLib/Kit/LoginHelpers.h"
#include "QFShareLib/Kit/LoginMetrics.h"
#include "QFShareLib/Kit/QFSearchBarView.h"
#include "QFShareLib/Kit/ToastNotice.h"
#include "support/FakeWebEngine.h"
#include "support/Login/LoginFixture.h"

#include <QTextBlock>

namespace {

using Ranges = QList<TextRange>;

class KitTest : public LoginFixture {
protected:
    /// Puts a view at the top of an empty screen.
    template <typename T>
    T* show(T* view, int height = 40)
    {
        view->setParent(phone.showRoot(std::make_unique<Screen>()));
        view->setGeometry(16, 100, 343, height);
        view->show();
        return view;
    }
};

QVariant attributeAt(const StyledTextBuilder& builder, TextAttribute key, int position)
{
    return builder.attributedText().attribute(key, position);
}

} // namespace

TEST_F(KitTest, SelectionsFindTheirRanges)
{
    const QList<std::pair<StyledTextBuilder, Ranges>> cases = {
        {textBuilder(""), {{0, 0}}},
        {textBuilder("aaaa").selectEvery("aa"), {{0, 2}, {2, 2}}},
        {textBuilder("aaa").selectEvery("aa"), {{0, 2}}},
        {textBuilder("aaa").selectEvery(""), {}},
        {textBuilder("abAB").selectFirst("B"), {{3, 1}}},
        {textBuilder("abAB").selectFirst("B", Qt::CaseInsensitive), {{1, 1}}},
        {textBuilder("ab").selectFirst("c"), {}},
        {textBuilder("ab").selectEveryOf({"c", "b", "a"}), {{1, 1}, {0, 1}}},
        {textBuilder("#抠图 # @me").selectHashtags(), {{0, 3}, {4, 1}}},
        {textBuilder("#a @me").selectMentions(), {{3, 3}}},
        {textBuilder("see https://example.com/a?b=c now").selectUrls(), {{4, 25}}},
        {textBuilder("abc").selectIndexRange(1, 3).selectPattern("("), {{1, 2}}},
        {textBuilder("ab").appendText("cde").appendImageNamed("search"), {{2, 3}}},
        {textBuilder("ab").appendHtml("<b>c</b>d"), {{2, 2}}}};
    for (const auto& [builder, expected] : cases)
        EXPECT_EQ(builder.ranges(), expected) << builder.attributedText().string().toStdString();

    EXPECT_EQ(substringForRange("a😀", {1, 2}), "😀");
    EXPECT_EQ(substringForRange("a😀", {1, 1}), std::nullopt);
}

TEST_F(KitTest, StylesLieOnTheSelectionAndAreDrawn)
{
    using enum TextAttribute;
    StyledTextBuilder builder = textBuilder("one ").red().font(systemFont(10, QFont::Bold)).fontSize(20);
    builder.appendText("two").foregroundColorHex(0xFF333333).underlined().letterpress().fontName("No such font");
    builder.selectRange(TextRange::kNotFound, 3).blue();
    builder.alignRight().selectAll().lineSpacing(3).applyCurrentParagraphStyle();
    builder.appendText("\n").appendHtml("<i>three</i>").alignCenter().applyCurrentParagraphStyle();

    EXPECT_EQ(builder.attributedText().runs()[1].range, TextRange(4, 3));
    EXPECT_EQ(attributeAt(builder, letterpress, 4), true);
    EXPECT_FALSE(attributeAt(builder, font, 4).isValid());
    EXPECT_EQ(attributeAt(builder, paragraphStyle, 0).value<ParagraphStyle>(), ParagraphStyle{.lineSpacing = 3});

    QTextDocument document;
    builder.attributedText().writeTo(document);
    const auto first = document.firstBlock().textFormats();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].format.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(first[0].format.font().pixelSize(), 20);
    EXPECT_TRUE(first[0].format.font().bold());
    EXPECT_EQ(first[1].format.foreground().color(), QColor(0x333333));
    EXPECT_TRUE(first[1].format.fontUnderline());
    EXPECT_TRUE(document.lastBlock().textFormats()[0].format.fontItalic());
    EXPECT_EQ(document.lastBlock().blockFormat().alignment(), Qt::AlignHCenter);
}

TEST_F(KitTest, ATappedLinkCallsItsLatestCallbackAndOpensNothing)
{
    QStringList taps;
    const auto note = [&](const QString& mark) { return [&taps, mark](const QString& text) { taps << mark + text; }; };
    auto* view = show(new LinkTextView(nullptr, "view"));
    StyledTextBuilder builder = textBuilder(" 条款 50% ").linkWithCallback(note("first")).setLinkColor(Qt::green) +
                                textBuilder("and ") + textBuilder("site").linkUrl(QUrl("https://example.com"));
    view->setStyledText(builder);
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->document()->firstBlock().textFormats()[0].format.foreground().color(), QColor(Qt::green));

    clickLink("view", "条款");
    builder.selectFirst(" 条款 50% ").linkWithCallback(note("second"));
    clickLink("view", "50%");
    clickLink("view", "and");
    clickLink("view", "site");
    EXPECT_EQ(taps, QStringList({"first 条款 50% ", "second 条款 50% "}));
    EXPECT_TRUE(Sandbox::openedUrls().isEmpty());

    view->delegate.shouldInteractWithURL = [](const QUrl&) { return true; };
    clickLink("view", "site");
    EXPECT_EQ(Sandbox::openedUrls(), QList{QUrl("https://example.com")});
}

TEST_F(KitTest, WithoutCallbacksTheViewStaysEditableUnderItsDelegate)
{
    QStringList heard;
    auto* view = show(new LinkTextView(nullptr, "view"));
    view->setStyledText(textBuilder("x"));
    view->delegate = {.shouldChangeText = [](TextRange, const QString& text) { return text != "b"; },
                      .didBeginEditing = [&] { heard << "begin"; },
                      .didEndEditing = [&] { heard << "end"; }};

    phone.click(view);
    phone.key(Qt::Key_B);
    phone.key(Qt::Key_C);
    phone.window().resetFocus();

    EXPECT_EQ(view->text(), "xc");
    EXPECT_EQ(view->styledText().attributedText().string(), "x");
    EXPECT_EQ(heard, QStringList({"begin", "end"}));
}

TEST_F(KitTest, TheStatementOpensItsPagesInTheApp)
{
    auto* statement = show(new TextLabelWithHyperlink);
    EXPECT_EQ(statement->text(), "I have read and agree to the Terms of Service and the Privacy Policy ");
    EXPECT_GT(statement->heightForWidth(200), statement->heightForWidth(600));

    clickLink("statement", "Policy");
    EXPECT_EQ(phone.top()->objectName(), "browserSheet");
    EXPECT_EQ(FakeWebEngine::latest()->loads, QList{QUrl(service().url("/matte-craft-privacy?isapp=1"))});
    EXPECT_TRUE(Sandbox::openedUrls().isEmpty());
}

TEST_F(KitTest, NoticesComeAndGoByThemselves)
{
    show(new TextLabelWithHyperlink);
    const QPointer wait = ToastNotice::showWait();
    const QPointer shortText = ToastNotice::showText("Done");
    advance(1s);
    const QPointer longText = ToastNotice::showText(loginText("key_error_resetPasswordOverLimit"));
    EXPECT_EQ(wait->size(), QSize(78, 78));
    EXPECT_EQ(longText->width(), 375 - 82 + 50);
    EXPECT_GT(longText->height(), shortText->height());

    ToastNotice::hideAnimated(wait);
    advance(1200ms);
    phone.screenshot("notice-text");
    EXPECT_FALSE(wait || shortText);
    EXPECT_TRUE(longText);

    const QPointer tip = ToastNotice::showTip("Tick the box first", {16, 300});
    EXPECT_FALSE(phone.find("textNotice"));
    // The bubble is 27 high, and the arrow's 7 points lie directly below it.
    EXPECT_EQ(tip->geometry(), QRect(16, 267, tip->width(), 34));
    EXPECT_EQ(phone.frameOf(phone.find("tipArrow")), QRect(16 + 10, 267 + 27, 8, 7));
    phone.screenshot("notice-tip");
    EXPECT_EQ(phone.window().childAt(30, 280), phone.top());
    advance(2200ms);
    EXPECT_FALSE(tip);
}

TEST_F(KitTest, TheHudIsHiddenByTheFirstMessagesTimer)
{
    beInMainland();
    Screen* screen = phone.showRoot(std::make_unique<Screen>());
    auto* hud = new HUDManager(screen);
    new HUDViewModifier(screen, *hud);
    QVBoxLayout* column = makeColumn(screen, 16);
    column->addWidget(new TextLabelWithHyperlink);
    column->addWidget(new QFSearchBarView);
    column->addStretch();

    hud->show("", QFHudProgressType::loading);
    EXPECT_TRUE(phone.find("hudLoading"));
    advance(1500ms);
    hud->show(loginText("key_alert_captchaSendLimit"));
    phone.screenshot("hud");
    EXPECT_FALSE(phone.find("hudLoading"));
    EXPECT_LE((phone.centerOf(phone.find("hudText")) - screen->rect().center()).manhattanLength(), 2);
    advance(500ms);
    EXPECT_FALSE(phone.find("hudText"));
    EXPECT_EQ(loginTitleFontSize(), 19);
}

TEST_F(KitTest, TheHudsMessageKeepsClearOfTheFormsButtonButItsSpinnerDoesNot)
{
    beInMainland();
    Screen* screen = phone.showRoot(std::make_unique<Screen>());
    auto* hud = new HUDManager(screen);
    new HUDViewModifier(screen, *hud);
    auto* button = Button::filled(screen, "submit", "Log In");
    button->setGeometry(QRect(0, 0, screen->width() - 32, 48).translated(16, screen->height() / 2 - 24));
    button->show();
    const QRect buttonArea = phone.frameOf(button);
    const auto areaOf = [&](const char* name) { return phone.frameOf(phone.find(name)); };

    hud->show(loginText("ket_alert_captchaSendSuccess"));
    phone.screenshot("hud-clear-of-button");
    EXPECT_FALSE(areaOf("hudText").intersects(buttonArea));
    EXPECT_LE(std::abs(areaOf("hudText").center().y() - buttonArea.center().y()), 120) << "still near the middle";
    hud->showLoading();
    EXPECT_TRUE(areaOf("hudLoading").intersects(buttonArea));
}

TEST_F(KitTest, InputIsCutToTheMaximumAtAWholeCharacter)
{
    auto* field = show(new TextField(nullptr, "field"));
    setMaxInputLength(*field, 5);
    QString heard;
    QObject::connect(field, &QLineEdit::textChanged, [&](const QString& text) { heard = text; });

    for (const auto& [pasted, kept] : {std::pair{"123456789", "12345"}, {"1234😀", "1234"}, {"123😀4", "123😀"}}) {
        field->selectAll();
        field->insert(pasted);
        EXPECT_EQ(field->text(), kept);
        EXPECT_EQ(heard, kept);
    }
    phone.type("field", "abcdefg");
    EXPECT_EQ(field->text(), "abcde");
    field->setText("prefilled");
    EXPECT_EQ(field->text(), "prefilled");

    EXPECT_EQ(addClearButton(*field), addClearButton(*field));
    phone.click("fieldClear");
    EXPECT_EQ(heard, "");
}

TEST_F(KitTest, TheSearchBarReportsEveryChange)
{
    QStringList heard;
    auto* bar = show(new QFSearchBarView);
    bar->inputClosure = [&](const QString& text) { heard << text; };
    auto* other = new TextField(bar->parentWidget(), "otherField");
    phone.type("searchField", "81");
    phone.key(Qt::Key_Return);
    other->setText("elsewhere");
    bar->textField()->clear();

    EXPECT_EQ(heard, QStringList({"8", "81", "81", ""}));
    EXPECT_FALSE(bar->textField()->hasFocus());
}

TEST_F(KitTest, TheSearchFieldIsTwentyHighBesideItsIcon)
{
    auto* bar = show(new QFSearchBarView);
    bar->resize(359, 48);
    bar->layout()->activate();
    const QRect field = bar->textField()->geometry();
    const QRect icon = bar->findChild<ImageView*>()->geometry();

    EXPECT_EQ(field.height(), 20);
    EXPECT_EQ(field.center().y(), bar->rect().center().y());
    EXPECT_EQ(icon.left(), 9);
    EXPECT_EQ(icon.size(), QSize(18, 18));
    EXPECT_EQ(field.left(), icon.right() + 1 + 10);
    EXPECT_EQ(field.right(), bar->rect().right() - 9);
}

TEST_F(KitTest, PhoneNumbersAreCheckedByRegion)
{
    const QList<std::tuple<QString, bool, bool>> cases = {{"13800138000", true, true}, {"12800138000", false, true},
                                                          {"1380013800", false, true}, {"13800138000\n", false, true},
                                                          {" +0044", false, true},     {"123a", false, false},
                                                          {"", false, false}};
    for (const auto& [number, inMainland, elsewhere] : cases) {
        QFCommonTools::setServiceRegion("CN");
        EXPECT_EQ(isValidPhoneNumber(number), inMainland) << number.toStdString();
        QFCommonTools::setServiceRegion("US");
        EXPECT_EQ(isValidPhoneNumber(number), elsewhere) << number.toStdString();
    }
}

// The scale keeps its first value, so each device needs a process of its own.
TEST_F(KitTest, AWidePhoneScalesByItsWidth)
{
    Settings::set("device/width", "414");
    EXPECT_DOUBLE_EQ(loginLayoutScale(), 414 / 375.0);
}

TEST_F(KitTest, ATabletScalesByOnePointOneWhateverItsWidth)
{
    Settings::set("device/family", "iPad");
    Settings::set("device/width", "375");
    EXPECT_DOUBLE_EQ(loginLayoutScale(), 1.1);
}

TEST_F(KitTest, ColoursAndImagesAreMadeAsAsked)
{
    EXPECT_EQ(fromHexString(" #ff8800 "), QColor(0xFF8800));
    for (const char* malformed : {"ff88", "##ff8800", "80ff8800", "gg8800"})
        EXPECT_EQ(fromHexString(malformed), QColor(0x999999));

    const QImage wide = roundedRect(QColor(255, 0, 0, 128), {40, 20}, 0);
    const QImage fitted = scaledTo(wide, {20, 19.8}, ScaleMode::aspectFit, 3);
    EXPECT_EQ(fitted.size(), QSize(60, 60));
    EXPECT_EQ(fitted.pixelColor(59, 29).alpha(), 128);
    EXPECT_EQ(fitted.pixelColor(0, 30).alpha(), 0);
    EXPECT_EQ(scaledTo(wide, {40, 20}, ScaleMode::stretch, 2).cacheKey(), wide.cacheKey());
    EXPECT_TRUE(scaledTo(loginBundleImage("no such picture"), {8, 8}, ScaleMode::stretch, 2).isNull());

    const QFCustomUIMaker theme;
    for (const QImage& image :
         {theme.privacyTipsCheckBoxImage, theme.privacyTipsUnCheckBoxImage, theme.switchPhoneNormalIcon,
          theme.switchPhoneHoverIcon, theme.switchEmailNormalIcon, theme.switchEmailHoverIcon, selectUpArrowImage()})
        EXPECT_FALSE(image.isNull());
}
