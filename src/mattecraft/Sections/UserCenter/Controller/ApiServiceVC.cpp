#include "mattecraft/Sections/UserCenter/Controller/ApiServiceVC.h"

#include "Platform/Core/Settings.h"
#include "Platform/UI/BrowserSheet.h"
#include "QFCommonConst/Localization.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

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
    column->addSpacing(5);
    column->addLayout(makeDocumentRow("checkEraser", QFLang("key_api_cutout_document"), "/laj6"));
    column->addLayout(makeDocumentRow("checkRemove", QFLang("key_api_remove_document"), "/ecqs"));
    column->addLayout(makeDocumentRow("checkEnhancer", QFLang("key_api_enhancer_document"), "/rql9"));
    column->addStretch();
}

Button* ApiServiceVC::makeLinkButton(const QString& objectName, const QString& title, const ButtonLook& look,
                                     const QString& path)
{
    return new Button(this, objectName, title, look,
                      [this, path] { presentBrowserSheet(*this, Settings::url("urls/short_links").resolved(path)); });
}

QLayout* ApiServiceVC::makeDocumentRow(const QString& objectName, const QString& title, const QString& path)
{
    const ButtonLook look{.font = systemFont(14), .textColor = kDarkText, .backdrop = {{}, 4, kQFLineGray, 1}};
    Button* check = makeLinkButton(objectName, QFLang("key_check"), look, path);
    check->setAccessibleName(title);
    check->setFixedSize(88, 28);

    QHBoxLayout* row = makeRow(nullptr, 8, {0, 19, 0, 0});
    row->addWidget(makeParagraph(this, title, systemFont(14)), 1);
    row->addWidget(check);
    return row;
}
