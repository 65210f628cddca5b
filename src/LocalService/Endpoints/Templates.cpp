/*
 * Answers three GET routes for design templates: the categories, a page of one category's designs,
 * and a design's picture or package. The listing builds its addresses from a design's name, and
 * serveDesign finds the design again by that name, so the addresses made in describe and the last
 * pattern in addTemplates must change together.
 */
#include "LocalService/Service.h"
#include "LocalService/Templates/Designs.h"

#include <QJsonArray>

namespace LocalService {

namespace {

constexpr int kAllCategories = 0;

// Matches any tag that begins with zh, such as zh-TW; other values, an empty one included, get
// English.
QString titleFor(const Request& request, const Title& title)
{
    return request.value("language").startsWith("zh") ? title.zh : title.en;
}

Reply listCategories(const Request& request)
{
    QJsonArray categories;
    for (const auto& [id, title] : designCategories())
        categories << QJsonObject{{"category_id", id}, {"title", titleFor(request, title)}, {"sort", id}};
    return Reply::success(categories);
}

QJsonObject describe(const Service& service, const Request& request, const Design& design)
{
    const QString address = service.url("/templates/" + design.name);
    const QSize size = design.thumbnailSize();
    const QJsonObject thumbnail{{"url", address + ".jpg"}, {"width", size.width()}, {"height", size.height()}};
    return {{"template_id", design.id},
            {"template_name", titleFor(request, design.title)},
            {"material_url", address + ".zip"},
            {"thumbnails", QJsonObject{{"original", thumbnail}}}};
}

Reply listTemplates(const Service& service, const Request& request)
{
    const int categoryId = request.captures.first().toInt();
    QList<Design> found = designs();
    found.removeIf(
        [=](const Design& design) { return categoryId != kAllCategories && design.categoryId != categoryId; });

    // A missing, unreadable or negative number becomes 1. Page 3 at 20 per page skips 40 designs,
    // and a page past the end is empty. The 64-bit type keeps the product below from overflowing.
    const qint64 perPage = std::max(1, request.value("per_page").toInt());
    const qint64 page = std::max(1, request.value("page").toInt());
    QJsonArray items;
    for (const Design& design : found.mid((page - 1) * perPage, perPage))
        items << describe(service, request, design);
    // The total counts the designs left by the category filter, not those on this page.
    return Reply::success(QJsonObject{{"items", items}, {"total", found.size()}});
}

Reply serveDesign(const Request& request)
{
    const auto design = std::ranges::find(designs(), request.captures.first(), &Design::name);
    if (design == designs().end())
        return Reply::notFound();
    if (request.captures.last() == "jpg")
        return Reply::content(design->thumbnail(), "image/jpeg");
    const Result<QByteArray> package = design->package();
    return package ? Reply::content(*package, "application/zip") : Reply::failure(500, package.error().message, 500);
}

void addTemplates(Service& service)
{
    service.route("GET", "/app/glimmer/template/categories", listCategories);
    // The service is bound by reference, so it must outlive the handler.
    service.route("GET", R"(/app/glimmer/template/categories/(\d+)/templates)",
                  std::bind_front(listTemplates, std::cref(service)));
    service.route("GET", R"(/templates/(\w+)\.(jpg|zip))", serveDesign);
}

const EndpointGroup group(addTemplates);

} // namespace

} // namespace LocalService
