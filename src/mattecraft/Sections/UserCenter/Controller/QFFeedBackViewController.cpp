/*
 * Gathers a description, an e-mail address and pictures, and passes them to Support::sendFeedback.
 * Picked photos go one at a time through didFinishPicking, are shrunk in the background and end up
 * in m_images. The grid reads that list directly, so a change to it has to be followed by
 * updateImageGrid. viewDidLayout corrects the gap above the e-mail card once the tip's height is
 * known. m_isSending admits one submission at a time, and finishSending clears it.
 */
#include "mattecraft/Sections/UserCenter/Controller/QFFeedBackViewController.h"

#include "Platform/Core/Background.h"
#include "Platform/Photos/PhotoImageManager.h"
#include "Platform/UI/Lists.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/Toast.h"
#include "QFCommonConst/Conversions.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/UserCenter/Model/Support.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Sections/UserCenter/View/QFMaxCountTextView.h"
#include "mattecraft/Utils/Extensions/ButtonExtension.h"
#include "mattecraft/Utils/Picker/OpenPicker.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

#include <QCoreApplication>
#include <QLayout>
#include <QSpacerItem>

namespace {

constexpr int kMostImages = 6;
constexpr QSize kLargestImage(2000, 2000);
constexpr int kColumns = 3;
constexpr int kCellSpacing = 14;
constexpr int kMargin = 16;
constexpr int kSendButtonHeight = 44;
constexpr int kTipsTop = 21;
constexpr int kGridTop = 6;
constexpr int kEmailTopBeyondGrid = 53 + 12;
constexpr QColor kPlaceholderColor(0xAA, 0xAA, 0xAA);

QImage limited(const QImage& image)
{
    // A picture that already fits is returned as it is and never enlarged; 4000 x 3000 becomes
    // 2000 x 1500. A null image passes through too, which lets addPickedImage notice a failed
    // photo.
    if (image.size().boundedTo(kLargestImage) == image.size())
        return image;
    return image.scaled(kLargestImage, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

class QFFeedBackImageCell : public ImageView {
public:
    QFFeedBackImageCell()
        : m_deleteBtn(Button::icon(this, "deleteImage", "user_center_delete", QFLang("key_minefile_delete"),
                                   [this] { notify(m_deleteBlock); }))
    {
        setBackdrop({QColor(0xEDEDED), 0, QColor(0xEDEDED), 1});
        setContentMode(ContentMode::aspectFill);
        m_deleteBtn->setFixedSize(18, 18);
        makeColumn(this, 0, {1, 1, 1, 1})->addWidget(m_deleteBtn, 0, Qt::AlignRight | Qt::AlignTop);
        expandSize(m_deleteBtn, 10);
    }

    /// Without a `deleteBlock` there is no delete button.
    void setContent(const QImage& image, const QString& label, Action deleteBlock = {})
    {
        setImage(image);
        setAccessibleName(label);
        m_deleteBlock = std::move(deleteBlock);
        // Tests the member, because the parameter has been moved from by now. Setting this on each
        // fill matters when a cell changes between a photo and the add picture.
        m_deleteBtn->setHidden(!m_deleteBlock);
    }

private:
    Button* m_deleteBtn;
    Action m_deleteBlock;
};

} // namespace

void QFFeedBackViewController::viewDidLoad()
{
    setTitle(QFLang("key_seting_feedBack"));
    setBackground(kFormBackground);
    QVBoxLayout* column = makeColumn(this, 0, {kMargin, kMargin, kMargin, 4});
    column->addWidget(makeDescriptionCard(), 1);
    column->addSpacing(kTipsTop);
    m_tipsLabel = named(makeParagraph(this, QFLang("add_pic_tip"), systemFont(15), kGreyText), "tipsLabel");
    column->addWidget(m_tipsLabel);
    column->addSpacing(kGridTop);
    column->addWidget(makeImageGrid());
    // The e-mail card hangs from the description, the grid's height and 65 below it; the tip and the grid take
    // their share of that, so the gap left follows the tip's height at this width.
    m_emailGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Starts at zero height; viewDidLayout gives it the real one.
    column->addSpacerItem(m_emailGap);
    column->addWidget(makeEmailCard());
    column->addSpacing(12);
    // The description card has the only stretch factor, so it takes spare height first, up to its
    // maximum of 170. What is left goes here and keeps the send button at the bottom.
    column->addStretch();

    const ButtonLook look{.font = systemFont(17), .textColor = Qt::white, .backdrop = {kQFThemeGreen, 10}};
    m_sendFeedbackBtn =
        new Button(this, "sendFeedback", QFLang("key_seting_sendFeedBack"), look, [this] { sendFeedback(); });
    m_sendFeedbackBtn->setFixedHeight(kSendButtonHeight);
    column->addWidget(m_sendFeedbackBtn);
    updateImageGrid();
}

QWidget* QFFeedBackViewController::makeDescriptionCard()
{
    auto* card = new View(this, kInputCard);
    liftInputCard(card);
    card->setMinimumHeight(80);
    card->setMaximumHeight(170);
    m_feedbackTextView = new TextView(card, "feedbackText", QFLang("key_seting_feedBackDes"));
    setTextLook(m_feedbackTextView, systemFont(15), kDarkText, kPlaceholderColor);
    // Without the document's own margin the text starts exactly at the card's padding of 12.
    m_feedbackTextView->document()->setDocumentMargin(0);
    makeColumn(card, 0, QMargins() + 12)->addWidget(m_feedbackTextView);
    return card;
}

QWidget* QFFeedBackViewController::makeImageGrid()
{
    const auto fill = [this](QFFeedBackImageCell& cell, int index) {
        // The cell after the last photo is the add cell, which gets no delete action. The index
        // held by a photo's delete action stays right because updateImageGrid reloads the cells
        // after each change.
        if (index < m_images.size())
            cell.setContent(m_images[index], QFLang("key_attachedPhoto"), [this, index] { removeImage(index); });
        else
            cell.setContent(imageNamed("add_photo"), QFLang("key_bar_add"));
    };
    m_collectionView = named(new ListView(this), "attachments");
    m_collectionView->setShowsIndicator(false);
    // One more than the photos, for the add cell.
    m_collectionView->addSection({.count = [this] { return int(m_images.size()) + 1; },
                                  .layout = {.columns = kColumns, .spacing = kCellSpacing, .margins = {0, 10, 0, 10}},
                                  .cells = cellsOf<QFFeedBackImageCell>(fill),
                                  .onSelect = [this](int index) { didSelectItem(index); }});
    return m_collectionView;
}

QWidget* QFFeedBackViewController::makeEmailCard()
{
    auto* card = new View(this, kInputCard);
    liftInputCard(card);
    card->setFixedHeight(50);
    m_emailInputTextField = new TextField(card, "feedbackEmail", QFLang("key_seting_feedBackEmailDes"));
    m_emailInputTextField->setFont(systemFont(15));
    m_emailInputTextField->setColors(kDarkText, kPlaceholderColor);
    // Return moves the focus to the screen, which ends editing; it does not send.
    connect(m_emailInputTextField, &QLineEdit::returnPressed, this, [this] { setFocus(); });
    QHBoxLayout* row = makeRow(card, 6, {14, 0, 8, 0});
    row->addWidget(new Label(card, QFLang("key_seting_feedBackEmail"), systemFont(15), kDarkText));
    row->addWidget(m_emailInputTextField, 1);
    return card;
}

void QFFeedBackViewController::updateImageGrid()
{
    // At a width of 375 a cell is (375 - 32 - 28) / 3 = 105. Up to two photos and the add cell fit
    // one row, so the height is 20 + 105 = 125, the 20 being the section's margins. From three
    // photos on the add cell needs a second row: 20 + 210 + 14 = 244.
    const int side = (width() - 2 * kMargin - (kColumns - 1) * kCellSpacing) / kColumns;
    m_collectionView->setFixedHeight(20 + (m_images.size() < kColumns ? side : 2 * side + kCellSpacing));
    m_collectionView->reload();
}

void QFFeedBackViewController::viewDidLayout()
{
    const int tipsHeight = m_tipsLabel->heightForWidth(width() - 2 * kMargin);
    // A tip 18 high leaves 65 - 21 - 18 - 6 = 20. From a height of 38 on nothing is left, and the
    // gap stays at 0 instead of turning negative.
    const int gap = std::max(0, kEmailTopBeyondGrid - kTipsTop - tipsHeight - kGridTop);
    // Ends the cycle: the invalidation below brings another layout pass and thus another call,
    // which stops here once the gap is right.
    if (m_emailGap->sizeHint().height() == gap)
        return;
    m_emailGap->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer already in a layout takes its new size only after the layout is invalidated.
    layout()->invalidate();
}

void QFFeedBackViewController::didSelectItem(int index)
{
    if (index < m_images.size())
        return showImagePreview(index);
    // Only as many as still fit may be picked: with two photos attached, four.
    openAttachmentPicker(*this, kMostImages - int(m_images.size()),
                         [this](const QList<Asset>& assets) { didFinishPicking(assets); });
}

void QFFeedBackViewController::didFinishPicking(const QList<Asset>& assets)
{
    // Ends the chain. Each round handles the first asset and calls this method again with the
    // rest, so three assets make calls with 3, 2, 1 and 0.
    if (assets.isEmpty())
        return;
    const auto add = [this, rest = assets.mid(1)](const QImage& image) {
        addPickedImage(image);
        didFinishPicking(rest);
    };
    PhotoImageManager::shared().requestFullImage(
        assets.first().phAsset, guarded(this, [this, add](const Result<QImage, PhotoRequestFailure>& photo) {
            // A failed photo becomes a null image instead of stopping the chain: addPickedImage
            // reports it, and the remaining photos still follow. Scaling runs in the background to
            // keep the interface responsive.
            runInBackground(
                this, [image = photo.valueOr({})] { return limited(image); }, add);
        }));
}

void QFFeedBackViewController::addPickedImage(const QImage& image)
{
    // The limit is checked again on arrival, because photos of an earlier pick may still be coming
    // in when the picker opens anew with a count that does not include them. Those beyond the
    // limit are dropped without a message.
    if (image.isNull()) {
        Toast::showError("icloud image downloading error");
    } else if (m_images.size() < kMostImages) {
        m_images << image;
        updateImageGrid();
    }
}

void QFFeedBackViewController::removeImage(int index)
{
    // The index dates from when the cell was filled, so one past the end of the list is ignored.
    if (index >= m_images.size())
        return;
    m_images.removeAt(index);
    updateImageGrid();
}

void QFFeedBackViewController::showImagePreview(int index)
{
    auto preview = std::make_unique<ModalScreen>();
    const QMargins insets = safeAreaInsets();
    // Captures only the sizes, so the frame can be worked out for new bounds without the screen.
    // In 375 x 667 without insets the room is 343 x 593, and a picture of 2000 x 1500 is shown at
    // about 343 x 257.
    preview->contentFrame = [insets, size = m_images[index].size()](const QRect& bounds) {
        const QRect room = bounds - insets - QMargins(kMargin, 14, kMargin, 12 + kSendButtonHeight + 4);
        return contentRect(size, room, ContentMode::aspectFit).toRect();
    };
    preview->dimColor = withAlpha(Qt::black, 0.85);
    ImageView* picture = preview->setContent(named(new ImageView(preview.get(), m_images[index]), "imagePreview"));
    // All that is around the picture closes the preview, so this is only a mark. The glyph's cross fills the middle
    // 14 points of its picture.
    auto* closeMark =
        named(new ImageView(preview.get(), imageNamed("feedback_preview_close"), ContentMode::center), "previewClose");
    closeMark->setGeometry(width() - 15 - 14, insets.top() - 31, 14, 14);
    picture->setAccessibleName(QFLang("key_attachedPhoto"));
    present(std::move(preview));
}

void QFFeedBackViewController::sendFeedback()
{
    const QString description = m_feedbackTextView->toPlainText();
    const QString email = Support::trimmedBlanks(m_emailInputTextField->text());
    // The flag is exchanged in the last test, so it is set only for input that has passed the
    // others. A further tap during sending finds it already true and does nothing.
    if (description.isEmpty() || m_emailInputTextField->text().isEmpty()) {
        Toast::showError(QFLang("key_add_content_complete"), this);
    } else if (!isValidateEmail(email)) {
        Toast::showError(QFLang("key_seting_sendLawEmail"), this);
    } else if (!std::exchange(m_isSending, true)) {
        Toast::showLoading(QFLang("key_committing"), this);
        m_sendFeedbackBtn->setText(QFLang("key_feedback_sending"));
        // The screen is held weakly and not required, since a success is announced even after the
        // user has left.
        Support::sendFeedback(email, description, m_images, [screen = QPointer(this)](bool isSent) {
            if (screen)
                screen->finishSending(isSent);
            // The delay lets finishSending clear the toasts and leave the screen first, which
            // could otherwise remove this one. The application as context keeps it independent of
            // the screen.
            if (isSent)
                after(500ms, qApp, [] { Toast::showSuccess(QFLang("key_feedback_success")); });
        });
    }
}

void QFFeedBackViewController::finishSending(bool isSuccess)
{
    // Cleared on failure as well, or the user could not send again.
    m_isSending = false;
    Toast::hideAll();
    m_sendFeedbackBtn->setText(QFLang("key_seting_sendFeedBack"));
    // The text and the pictures stay, so that the user can simply try again.
    if (isSuccess)
        popIfOnTop(this);
    else
        Toast::showError(QFLang("key_feedback_failed"), this);
}
