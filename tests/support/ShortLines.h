#pragma once

#include <QStringList>

class QTextDocument;

/// The paragraphs of a laid-out document whose last line holds only one or two characters.
QStringList paragraphsEndingShort(const QTextDocument& document);
/// Those of a web page shown `width` points wide, laid out as a phone's browser would, with the page's style sheet.
QStringList pageParagraphsEndingShort(const QString& html, int width);
