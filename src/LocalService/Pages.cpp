/*
 * Turns two language versions of a page into one handler, which picks a version for each request
 * and fills it into a shared HTML frame.
 */
#include "LocalService/Pages.h"

namespace LocalService {

namespace {

constexpr char kFrame[] = R"(<!DOCTYPE html>
<html lang="%1"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>%2</title>
<style>
body { margin: 24px 20px; font: 15px/1.6 Inter, "Noto Sans CJK SC", sans-serif; color: #555; background: white }
h1 { font-size: 22px } h1, b { color: #222 } a { color: #00CC8F }
</style></head>
<body><h1>%2</h1><p>%3</p></body></html>)";

} // namespace

Handler servePage(const Page& english, const Page& chinese)
{
    // Captures copies, since the handler may run after the pages referred to here are gone.
    return [english, chinese](const Request& request) {
        // Only the start of the header counts: "zh-CN,en" gets the Chinese page, "en,zh" the
        // English one.
        const bool isChinese = request.header("Accept-Language").startsWith("zh");
        const Page& page = isChinese ? chinese : english;
        // The product's name is never broken over two lines: in Chinese, "Craft。" would otherwise start one.
        const QString text = page.paragraphs.join("</p><p>").replace("Matte Craft", "Matte&nbsp;Craft");
        // A single call fills all the places, so a "%1" inside a title or paragraph stays as
        // written.
        const QString html = QString(kFrame).arg(isChinese ? "zh-Hans" : "en", page.title, text);
        return Reply::content(html.toUtf8(), "text/html; charset=utf-8");
    };
}

} // namespace LocalService
