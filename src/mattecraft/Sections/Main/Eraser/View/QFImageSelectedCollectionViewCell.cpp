/*
 * Fills one picture view with a colour, a gradient, a photo, a material's thumbnail or a
 * background layer. Each content setter goes through showPicture(), which drops pending loads
 * before it puts up the new picture or a placeholder, so a setter may start its own load only
 * after that call. Selection is kept apart from content and shows only in the border, whose colour
 * and width both follow one emphasis value from 0 to 1.
 */
#include "mattecraft/Sections/Main/Eraser/View/QFImageSelectedCollectionViewCell.h"

#include "Platform/Core/ImageCodec.h"
#include "Platform/UI/ImageLoader.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/Main/Template/Model/QFCubicPhotoModel.h"
#include "mattecraft/Sections/Main/Template/Model/TemplateCatalog.h"
#include "mattecraft/Utils/Events/QFEraserBehaviorLog.h"
#include "mattecraft/Utils/Extensions/ImageExtension.h"
#include "mattecraft/Utils/Media/QFPhotoTools.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

namespace {

constexpr QSize kSwatchSize(100, 100);
constexpr int kCornerRadius = 4;
constexpr Duration kSelectionDuration = 300ms;
constexpr Duration kThumbnailFade = 1s;
constexpr QSize kCaptionBound(54, 54);
constexpr int kCaptionLines = 2;

/// The caption at its own size within the bound, on two lines at most.
Label* makeClearCaption(QWidget* cell)
{
    const QFont font = systemFont(12);
    // Shortened before the label gets it, so that word wrap can't run past the permitted lines.
    const QString text = elidedToLines(QFLang("key_transparent"), font, kCaptionBound.width(), kCaptionLines);
    auto* caption = named(new Label(cell, text, font, QColor(0x333333), Qt::AlignCenter), "clearColorCaption");
    caption->setWordWrap(true);
    // Measured with the same font and wrapping as the label, so the fixed size breaks the lines in
    // the same places.
    const QSize fitting =
        QFontMetrics(font).boundingRect(QRect({}, kCaptionBound), Qt::TextWordWrap | Qt::AlignCenter, text).size();
    caption->setFixedSize(fitting.boundedTo(kCaptionBound));
    return caption;
}

QColor mixed(const QColor& from, const QColor& to, float share)
{
    // Mixes each channel on its own: share 0 gives `from`, 1 gives `to`. Alpha isn't carried over,
    // so the result is opaque.
    return QColor::fromRgbF(std::lerp(from.redF(), to.redF(), share), std::lerp(from.greenF(), to.greenF(), share),
                            std::lerp(from.blueF(), to.blueF(), share));
}

void reportThumbnail(const QString& title, const Result<QImage>& result)
{
    if (result)
        return;
    qInfo().noquote() << "Job failed:" << result.error().message;
    QFEraserBehaviorLog::logLoadFailure(QFEraserBehaviorLog::Event::click_background_thumbnailName_failed, title,
                                        result.error());
}

} // namespace

QFImageSelectedCollectionViewCell::QFImageSelectedCollectionViewCell(QWidget* parent)
    : QWidget(parent), m_selectedImageView(new ImageView(this)), m_clearColorTextLabel(makeClearCaption(this))
{
    setCursor(Qt::PointingHandCursor);
    fillParent(m_selectedImageView);
    makeColumn(this)->addWidget(m_clearColorTextLabel, 0, Qt::AlignCenter);
    m_clearColorTextLabel->hide();
    // Draws the plain border now, since setSelected(false) on a new cell returns early and would
    // not draw it.
    showBorder(0);
}

void QFImageSelectedCollectionViewCell::setGradientImageColor(const QStringList& colors)
{
    QList<QColor> stops;
    for (const QString& color : colors)
        stops << hexColor(color);
    showPicture(gradientImage(stops, QRectF({}, kSwatchSize)), ContentMode::fill);
}

void QFImageSelectedCollectionViewCell::setImageColor(const std::optional<QColor>& color)
{
    // An absent colour does not equal the clear one: it gives a transparent tile without the
    // caption.
    const bool isClear = color == QFClear_Color;
    showPicture(isClear ? imageNamed("gray_white_small") : colorImage(color.value_or(Qt::transparent), kSwatchSize),
                ContentMode::fill);
    // Has to follow showPicture(), which hides the caption.
    m_clearColorTextLabel->setVisible(isClear);
}

void QFImageSelectedCollectionViewCell::setPhotoModel(const QFMediaModel* model)
{
    if (!model)
        return showPicture(imageNamed("addPhotoIcon"), ContentMode::center);

    // Stands in until a source delivers. The first one present wins: the asset, then the file URL,
    // then the local path. The asset's image comes through a callback, while files are decoded
    // before this method returns.
    showPicture(imageNamed("photoDefoulticon"), ContentMode::aspectFill);
    const auto decode = [this](const QString& path) {
        // Decodes to a size that covers the whole cell in device pixels; aspectFill then cuts off
        // what hangs over.
        return ImageCodec::decodeFile(path, pixelSize(), Qt::KeepAspectRatioByExpanding);
    };
    if (model->asset) {
        // Held in m_request so that the next showPicture() can drop it, and a late image can't
        // land on newer content.
        m_request.reset(QFPhotoTools::requestImage(
            *model->asset, pixelSize(), [this](const QImage& image) { m_selectedImageView->setImage(image); }));
    } else if (model->fileURL) {
        // A file that can't be decoded leaves the placeholder standing.
        if (const QImage image = decode(model->fileURL->toLocalFile()); !image.isNull())
            m_selectedImageView->setImage(image);
    } else if (model->localPath) {
        m_selectedImageView->setImage(decode(*model->localPath));
    }
}

void QFImageSelectedCollectionViewCell::setMaterial(const QFMaterialModel& material)
{
    showPicture({}, ContentMode::aspectFill);
    const auto thumbnail = material.thumbnails ? material.thumbnails->original : std::nullopt;
    const QUrl url(thumbnail ? thumbnail->url.value_or("") : "");
    // A missing thumbnail gives an empty URL, which Qt counts as invalid, and the cell stays
    // blank.
    if (!url.isValid())
        return;
    // The cache key is the path alone, so URLs that differ only in host or query share one entry.
    loadImage(m_selectedImageView, url,
              {.cacheKey = url.path(),
               .scale = qfScreenScale(),
               .fadeIn = kThumbnailFade,
               .showsSpinner = true,
               .completion = std::bind_front(reportThumbnail, material.title.value_or(""))});
}

void QFImageSelectedCollectionViewCell::setCubic(const QFCubicPhotoModel& cubic)
{
    showPicture({}, ContentMode::aspectFit);
    // Only a first layer of type "background" is shown; with any other the cell stays blank.
    if (!cubic.layers || cubic.layers->isEmpty() || cubic.layers->first().type != "background")
        return;
    const QString path = cubic.layers->first().path.value_or("");
    // A leading slash marks a local file; anything else is read as a URL.
    loadImage(m_selectedImageView, path.startsWith('/') ? QUrl::fromLocalFile(path) : QUrl(path),
              {.placeholder = imageNamed(path)});
}

void QFImageSelectedCollectionViewCell::setSelected(bool isSelected)
{
    // Stores the new state and compares the old one in one step. Repeated calls with the same
    // value, which the list makes whenever it refreshes its marks, don't restart the animation.
    if (std::exchange(m_isSelected, isSelected) == isSelected)
        return;
    // A running animation would otherwise go on drawing its steps over the plain border.
    m_selection.stop();
    if (isSelected)
        m_selection.start(kSelectionDuration, [this](double progress) { showBorder(progress); });
    else
        showBorder(0);
}

void QFImageSelectedCollectionViewCell::showPicture(const QImage& image, ContentMode mode)
{
    m_request.reset();
    cancelImageLoad(m_selectedImageView);
    m_selectedImageView->setContentMode(mode);
    m_selectedImageView->setImage(image);
    m_clearColorTextLabel->hide();
}

void QFImageSelectedCollectionViewCell::showBorder(double emphasis)
{
    // Emphasis 0 gives a grey border 1 wide, 0.5 a halfway colour at 1.5, and 1 a green border 2
    // wide.
    m_selectedImageView->setBackdrop(
        {{}, kCornerRadius, mixed(kQFLineGray, kQFThemeGreen, float(emphasis)), 1 + emphasis});
}

QSize QFImageSelectedCollectionViewCell::pixelSize() const
{
    return size() * qfScreenScale();
}
