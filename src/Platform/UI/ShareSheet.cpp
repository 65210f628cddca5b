/*
 * Offers a list of texts, pictures and addresses in an alert with actions to copy and, when it
 * holds a picture or local file, to save. The first savable item is picked once: it is previewed
 * if it is a picture, goes on the clipboard beside the texts, and is what gets saved. Saving runs
 * in the background and ends in a report with a toast. Copying, a finished save and cancelling
 * each notify the completion; false without an error means that the user cancelled.
 */
#include "Platform/UI/ShareSheet.h"

#include "Platform/Core/Background.h"
#include "Platform/Core/Folders.h"
#include "Platform/Core/ImageCodec.h"
#include "Platform/Core/Strings.h"
#include "Platform/UI/Modal.h"
#include "Platform/UI/Toast.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

namespace {

constexpr int kLongestSummary = 120;
constexpr int kPreviewHeight = 96;

bool isFile(const ShareItem& item)
{
    return std::holds_alternative<QUrl>(item) && std::get<QUrl>(item).isLocalFile();
}

// A local file goes by its name alone, so one at /tmp/a.txt reads a.txt, while other addresses are
// given in full. A picture yields an empty string, which the list version drops.
QString textOf(const ShareItem& item)
{
    if (const auto* url = std::get_if<QUrl>(&item))
        return url->isLocalFile() ? url->fileName() : url->toString();
    return std::holds_alternative<QString>(item) ? std::get<QString>(item) : QString();
}

bool isSavable(const ShareItem& item)
{
    return isFile(item) || std::holds_alternative<QImage>(item);
}

QString textOf(const QList<ShareItem>& items)
{
    QStringList texts;
    for (const ShareItem& item : items)
        texts << textOf(item);
    texts.removeAll(QString());
    return texts.join('\n');
}

void copy(QList<ShareItem> items, const ShareItem& attachment)
{
    auto data = std::make_unique<QMimeData>();
    if (const auto* image = std::get_if<QImage>(&attachment))
        data->setImageData(*image);
    else if (isFile(attachment))
        data->setUrls({std::get<QUrl>(attachment)});
    // All pictures and files leave the list, not just the attachment, so that no file name lands
    // among the copied texts. The parameter is a copy for this reason: the caller's list stays
    // whole.
    items.removeIf(isSavable);
    if (!items.isEmpty())
        data->setText(textOf(items));
    QGuiApplication::clipboard()->setMimeData(data.release());
}

/// Yields the name that the file got.
Result<QString> save(const ShareItem& item)
{
    // The item must be savable, as std::get throws when it is a text.
    const Result<QByteArray> content =
        isFile(item) ? readFile(std::get<QUrl>(item).toLocalFile()) : ImageCodec::encodePng(std::get<QImage>(item));
    if (!content)
        return content.error();
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    const QFileInfo wanted(isFile(item) ? textOf(item) : platformText("share_picture_name") + ".png");
    // The number goes before the last ending: a.tar.gz splits into a.tar and .gz, so the next
    // copies are "a.tar 2.gz" and "a.tar 3.gz". A name without a dot has an empty ending.
    const QString ending = wanted.fileName().mid(wanted.completeBaseName().size());
    QString name = wanted.fileName();
    for (int number = 2; folder.exists(name); ++number)
        name = wanted.completeBaseName() + ' ' + QString::number(number) + ending;
    const Result<> written = writeFile(folder.filePath(name), *content);
    return written ? Result<QString>(name) : written.error();
}

} // namespace

void presentShareSheet(Screen& presenter, const ShareItem& item, ShareSheetCompletion completion)
{
    presentShareSheet(presenter, QList{item}, std::move(completion));
}

void presentShareSheet(Screen& presenter, const QList<ShareItem>& items, ShareSheetCompletion completion,
                       std::optional<QPoint> popoverAnchor)
{
    const auto savable = std::ranges::find_if(items, isSavable);
    // Without a match this is an empty text, the variant's first alternative, which gets neither a
    // preview nor a save action.
    const ShareItem item = savable == items.end() ? ShareItem() : *savable;
    const QString text = textOf(items);
    auto sheet = std::make_unique<Alert>(platformText("share"),
                                         text.size() > kLongestSummary ? text.left(kLongestSummary) + "…" : text,
                                         popoverAnchor ? Alert::Style::popover : Alert::Style::actionSheet);
    if (popoverAnchor)
        sheet->popoverAnchor = presenter.mapTo(presenter.window(), *popoverAnchor);
    const auto* image = std::get_if<QImage>(&item);
    if (image) {
        auto* preview = new ImageView(sheet.get(), *image);
        preview->setFixedHeight(kPreviewHeight);
        sheet->addAccessory(preview);
    }

    // Captures copies, as the action runs after this function's reference parameters may be gone.
    const auto copyItem = [=] {
        copy(items, item);
        Toast::showSuccess(platformText("share_copied"));
        notify(completion, true, std::nullopt);
    };
    const auto report = [completion](const Result<QString>& name) {
        name ? Toast::showSuccess(platformText("share_saved").arg(*name))
             : Toast::showError(platformText("share_save_failed"));
        notify(completion, bool(name), name ? std::nullopt : std::optional(name.error()));
    };
    sheet->addAction({platformText("share_copy"), copyItem});
    if (isSavable(item))
        sheet->addAction({platformText("share_save"), [=] {
                              runInBackground(
                                  qApp, [item] { return save(item); }, report);
                          }});
    sheet->addAction({platformText("cancel"), [completion] { notify(completion, false, std::nullopt); },
                      AlertAction::Style::cancel});
    presenter.present(std::move(sheet));
}
