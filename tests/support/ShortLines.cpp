#include "support/ShortLines.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

/// The families that the body's `font` gives in the page's style sheet. Qt's rich text takes the size from that
/// shorthand, and the margins, but not the families.
QStringList bodyFamilies(const QString& html)
{
    static const QRegularExpression font(R"(body\s*\{[^}]*\bfont:[^;}]*?\d+px(?:/[\d.]+)?\s+([^;}]+))");
    QStringList families;
    for (const QString& family : font.match(html).captured(1).split(',', Qt::SkipEmptyParts))
        families << family.trimmed().remove('"').remove('\'');
    return families;
}

} // namespace

QStringList paragraphsEndingShort(const QTextDocument& document)
{
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // A line break within the paragraph ends a run of lines, as the paragraph's end does.
        bool startsRun = true;
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            const QString text = block.text().mid(line.textStart(), line.textLength());
            const bool endsRun = index + 1 == layout->lineCount() || text.endsWith(QChar::LineSeparator);
            if (endsRun && !startsRun && text.trimmed().size() <= 2) {
                found << block.text().replace(QChar::LineSeparator, ' ');
                break;
            }
            startsRun = endsRun;
        }
    }
    return found;
}

QStringList pageParagraphsEndingShort(const QString& html, int width)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    if (const QStringList families = bodyFamilies(html); !families.isEmpty()) {
        QFont font = document.defaultFont();
        font.setFamilies(families);
        document.setDefaultFont(font);
    }
    document.setHtml(html);
    document.setTextWidth(width);
    document.size(); // lays the text out
    return paragraphsEndingShort(document);
}
