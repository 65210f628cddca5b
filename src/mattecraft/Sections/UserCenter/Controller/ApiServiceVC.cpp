/*
 * Builds a scrolling page about the API: a logo, some texts, a price button and a row for each
 * document. The buttons share one way of opening a link, which resolves a short path against the
 * base address in the settings and shows it in a browser sheet. The rows place their check buttons
 * themselves, outside the layout, so that a button never adds to a row's height.
 */
#include "mattecraft/Sections/UserCenter/Controller/ApiServiceVC.h"

#include "Platform/Core/Settings.h"
#include "Platform/UI/BrowserSheet.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

namespace {

constexpr int kDocumentSpacing = 30;

/// A document's text, with its check button centred on it at the right. The rows are spaced by their texts, so the
/// taller button is a sibling that follows the row, free to reach beyond it.
class DocumentRow : public QWidget {
public:
    // The margin of 96 keeps the text clear of the button, which is 88 wide and so leaves a gap of
    // 8.
    DocumentRow(QWidget* parent, const QString& text, Button* check) : QWidget(parent), m_check(check)
    {
        // 120 from the page's right, of which the page's margin takes 24.
        makeColumn(this, 0, {0, 0, 120 - 24, 0})->addWidget(makeParagraph(this, text, systemFont(14)));
    }

protected:
    // The layout knows nothing of the button, so each move or resize of the row has to carry it
    // along.
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        placeCheck();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        placeCheck();
    }

private:
    void placeCheck()
    {
        // Adding the row to the page's layout can give it another parent than the one the button
        // was made with. Both need the same parent for x() and y() to serve as the button's
        // coordinates. setParent() hides a widget, hence the show().
        if (m_check->parentWidget() != parentWidget()) {
            m_check->setParent(parentWidget());
            m_check->show();
        }
        // A row at (24, 500) of 327 by 20 puts the 88 by 28 button at x = 24 + 327 - 88 = 263 and
        // y = 500 + (20 - 28) / 2 = 496, so it reaches 4 beyond the row above and below.
        m_check->move(x() + width() - m_check->width(), y() + (height() - m_check->height()) / 2);
        m_check->raise();
    }

    Button* m_check;
};

} // namespace

void ApiServiceVC::viewDidLoad()
{
    setTitle(QFLang("key_api_service"));
    QVBoxLayout* column = makeScrollingColumn(this, {24, 20, 24, 24});
    const auto addText = [&](int gap, const QString& text, const QFont& font) {
        column->addSpacing(gap);
        column->addWidget(makeParagraph(this, text, font));
    };

    auto* logo = new ImageView(this, imageNamed("API_logo"));
    logo->setFixedSize(163, 100);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    addText(28, QFLang("key_api_service_tips1"), systemFont(17, QFont::DemiBold));
    addText(20, QFLang("key_api_service_tips2"), systemFont(14));
    addText(16, QFLang("key_api_service_tips3"), systemFont(14));

    const ButtonLook look{
        .font = systemFont(16, QFont::Medium), .textColor = Qt::white, .backdrop = {kQFThemeGreen, 6}};
    Button* price = makeLinkButton("checkPrice", QFLang("key_api_price"), look, "/haki");
    price->setFixedSize(210, 48);
    column->addSpacing(22);
    column->addWidget(price, 0, Qt::AlignHCenter);

    addText(58, QFLang("key_api_document_title"), systemFont(14, QFont::DemiBold));
    for (const auto& [name, key, path] : {std::tuple("checkEraser", "key_api_cutout_document", "/laj6"),
                                          std::tuple("checkRemove", "key_api_remove_document", "/ecqs"),
                                          std::tuple("checkEnhancer", "key_api_enhancer_document", "/rql9")}) {
        column->addSpacing(kDocumentSpacing);
        column->addWidget(makeDocumentRow(name, QFLang(key), path));
    }
    // Room for the last button, which reaches below its text.
    column->addSpacing(14 / 2);
    column->addStretch();
}

Button* ApiServiceVC::makeLinkButton(const QString& objectName, const QString& title, const ButtonLook& look,
                                     const QString& path)
{
    // The path starts with a slash, so it replaces the whole path of the base address and keeps
    // the scheme and host. The setting is read at the tap, not when the page is built.
    return new Button(this, objectName, title, look,
                      [this, path] { presentBrowserSheet(*this, Settings::url("urls/short_links").resolved(path)); });
}

QWidget* ApiServiceVC::makeDocumentRow(const QString& objectName, const QString& title, const QString& path)
{
    const ButtonLook look{.font = systemFont(14), .textColor = kDarkText, .backdrop = {{}, 4, kQFLineGray, 1}};
    Button* check = makeLinkButton(objectName, QFLang("key_check"), look, path);
    // The check buttons all show the same text, so the document's title is what tells them apart
    // for accessibility.
    check->setAccessibleName(title);
    check->setFixedSize(88, 28);
    return named(new DocumentRow(this, title, check), QString(objectName) + "Row");
}
