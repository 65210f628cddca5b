/*
 * Plays the user on the one shared window: widgets are looked up among what is visible, and clicks
 * and keys go to the native window, where Qt decides who receives them. Most methods start with
 * `readyWindow`, which shows the window if needed, ends a running transition and delivers posted
 * events, so that visibility and positions are settled before they are read. Moves and releases
 * leave that out, as they belong to a gesture that is already under way.
 */
#include "support/Phone.h"

#include "Platform/UI/Transition.h"
#include "Platform/UI/View.h"
#include "support/ShortLines.h"

#include <QApplication>
#include <QDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>
#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <gtest/gtest.h>

namespace {

// Other widgets, text edits among them, yield an empty string. `texts` drops those, so `shows`
// does not see what an edit field holds.
QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button ? button->text() : QString();
}

bool isShortAtEnd(const QTextDocument& document)
{
    return !paragraphsEndingShort(document).isEmpty();
}

/// Laid out as the label lays its text out.
bool isShortAtEnd(const QLabel& label)
{
    // Ours draws wrapped plain text itself.
    if (qobject_cast<const Label*>(&label) && label.textFormat() == Qt::PlainText) {
        const double width = label.contentsRect().width() - 2 * std::max(label.margin(), 0);
        return std::ranges::any_of(label.text().split('\n'), [&](const QString& paragraph) {
            const QStringList lines = wrappedLines(paragraph, label.font(), width);
            // A paragraph that fits on one line is never short, whatever its length. Once it
            // wraps, a last line "ow" counts and "now" does not.
            return lines.size() > 1 && lines.last().trimmed().size() <= 2;
        });
    }
    QTextDocument document;
    document.setDefaultFont(label.font());
    // A text document has a margin of its own by default, which would make its lines narrower than
    // the label's.
    document.setDocumentMargin(0);
    const bool isRich =
        label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    isRich ? document.setHtml(label.text()) : document.setPlainText(label.text());
    document.setTextWidth(label.contentsRect().width() - 2 * std::max(label.margin(), 0));
    document.size(); // lays the text out
    return isShortAtEnd(document);
}

} // namespace

Phone::~Phone()
{
    PhoneWindow::destroyShared();
}

PhoneWindow& Phone::window()
{
    // Shown at the first use. The input methods need `windowHandle()`, which is null until the
    // native window has been created.
    PhoneWindow& window = PhoneWindow::shared();
    if (!window.isVisible()) {
        window.show();
        window.activateWindow();
        QCoreApplication::processEvents();
    }
    return window;
}

PhoneWindow& Phone::readyWindow()
{
    PhoneWindow& shown = window();
    Transition::finish();
    // Each pass shows and lays out one more level of nested widgets.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::sendPostedEvents();
    return shown;
}

NavigationController& Phone::stack()
{
    // If the top screen belongs to no stack, a new stack takes the place of the window's root
    // screen, and the blank screen lies at its bottom.
    if (const Screen* screen = top(); screen && screen->navigationController())
        return *screen->navigationController();
    return *showRoot(std::make_unique<NavigationController>(std::make_unique<Screen>()));
}

QList<QWidget*> Phone::visibleWidgets()
{
    // Children are listed in stacking order, lowest first, and each parent before its own
    // children. That is why `find` and `clickText` take the last match as the uppermost.
    QList<QWidget*> widgets = readyWindow().findChildren<QWidget*>();
    widgets.removeIf([](const QWidget* widget) { return !widget->isVisible(); });
    return widgets;
}

QList<QWidget*> Phone::findAll(const QString& name)
{
    QList<QWidget*> widgets = visibleWidgets();
    widgets.removeIf([&](const QWidget* widget) { return widget->objectName() != name; });
    return widgets;
}

QStringList Phone::texts()
{
    QStringList texts;
    for (const QWidget* widget : visibleWidgets())
        texts << textOf(widget);
    texts.removeAll(QString());
    return texts;
}

QStringList Phone::textsWithShortLastLines()
{
    QStringList found;
    for (const QWidget* widget : visibleWidgets()) {
        const auto* label = qobject_cast<const QLabel*>(widget);
        // Labels that do not wrap are left out, since the width does not break their lines. Text
        // edits are judged by the layout that they already have.
        if (label && label->wordWrap() && isShortAtEnd(*label))
            found << label->text();
        if (const auto* view = qobject_cast<const QTextEdit*>(widget); view && isShortAtEnd(*view->document()))
            found << view->toPlainText();
    }
    return found;
}

void Phone::click(const QString& name)
{
    QWidget* widget = find(name);
    ASSERT_TRUE(widget) << "Nothing visible is named " << name.toStdString() << " among "
                        << texts().join(" | ").toStdString();
    click(widget);
}

void Phone::clickText(const QString& text)
{
    QList<QWidget*> widgets = visibleWidgets();
    widgets.removeIf([&](const QWidget* widget) { return textOf(widget) != text; });
    ASSERT_FALSE(widgets.isEmpty()) << "Nothing reads " << text.toStdString() << " among "
                                    << texts().join(" | ").toStdString();
    click(widgets.last());
}

void Phone::click(QWidget* widget)
{
    ASSERT_TRUE(widget);
    // `centerOf` also gets the window ready, so the hit test on the next line sees the final
    // layout.
    const QPoint point = centerOf(widget);
    const QWidget* hit = window().childAt(point);
    // `childAt` skips widgets that are transparent to the mouse. For such a label on a button it
    // yields the button, which is what a user's click on the label would reach.
    const bool isPassedThrough =
        hit && hit->isAncestorOf(widget) && widget->testAttribute(Qt::WA_TransparentForMouseEvents);
    // `isAncestorOf` holds for the widget itself and for its descendants, so a click on a button's
    // icon passes. It is false for null, which is what a point outside the window gives.
    ASSERT_TRUE(widget->isAncestorOf(hit) || isPassedThrough)
        << widget->objectName().toStdString() << " is off the screen or covered by "
        << (hit ? hit->metaObject()->className() + (' ' + hit->objectName().toStdString()) : "nothing");
    clickAt(point);
}

void Phone::clickAt(const QPoint& point)
{
    QTest::mouseClick(readyWindow().windowHandle(), Qt::LeftButton, {}, point);
}

void Phone::doubleClickAt(const QPoint& point)
{
    QTest::mouseDClick(readyWindow().windowHandle(), Qt::LeftButton, {}, point);
}

void Phone::press(const QPoint& point)
{
    QTest::mousePress(readyWindow().windowHandle(), Qt::LeftButton, {}, point);
}

void Phone::moveTo(const QPoint& point)
{
    // Uses `window()` and not `readyWindow()`, so a transition that has begun since the press is
    // left running. Asking for a position through `centerOf` in the middle of a gesture would
    // finish it.
    QTest::mouseMove(window().windowHandle(), point);
}

void Phone::release(const QPoint& point)
{
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, point);
}

void Phone::drag(const QPoint& from, const QPoint& to, int steps)
{
    press(from);
    // Multiplying before dividing makes the last step land exactly on `to`. From 0 to 100 in 8
    // steps, the points are 13, 25, 38 and so on to 100.
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (to - from) * step / steps);
    release(to);
}

void Phone::wheel(const QPoint& point, int notches, Qt::KeyboardModifiers modifiers)
{
    // Qt passes only the system's own wheel events on to the parents, so that is done here.
    const QPointF global = readyWindow().mapToGlobal(point);
    for (QWidget* widget = window().childAt(point); widget; widget = widget->parentWidget()) {
        // Each widget gets an event of its own, because the position is in that widget's
        // coordinates. Two notches make an angle of 240.
        QWheelEvent event(widget->mapFromGlobal(global), global, {}, {0, notches * QWheelEvent::DefaultDeltasPerStep},
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        if (QApplication::sendEvent(widget, &event) && event.isAccepted())
            return;
    }
}

QPoint Phone::centerOf(const QWidget* widget)
{
    const PhoneWindow& ready = readyWindow();
    return widget->mapTo(&ready, widget->rect().center());
}

QRect Phone::frameOf(const QWidget* widget)
{
    const PhoneWindow& ready = readyWindow();
    return {widget->mapTo(&ready, QPoint()), widget->size()};
}

QList<QRect> Phone::inkLines(const QWidget* widget, const QColor& ink)
{
    // Cut out of the whole window and not grabbed from the widget, so that what lies below and
    // above it is in the picture.
    const QImage picture = readyWindow().grab(frameOf(widget)).toImage();
    const double scale = picture.devicePixelRatio();
    // The three channel differences are added up. For black ink, (20, 20, 19) still counts with
    // 59, and (20, 20, 20) does not.
    const auto isInk = [&](QColor color) {
        return std::abs(color.red() - ink.red()) + std::abs(color.green() - ink.green()) +
                   std::abs(color.blue() - ink.blue()) <
               60;
    };
    QList<QRect> lines;
    bool inLine = false;
    for (int y = 0; y < picture.height(); ++y) {
        QRect row;
        for (int x = 0; x < picture.width(); ++x) {
            if (isInk(picture.pixelColor(x, y)))
                row |= QRect(x, y, 1, 1);
        }
        // Ink in rows 3 to 5 and 9 to 12 gives two lines. One blank row is enough to part them, so
        // a lone "i" splits at its dot.
        if (!row.isEmpty() && inLine)
            lines.back() |= row;
        else if (!row.isEmpty())
            lines << row;
        inLine = !row.isEmpty();
    }
    // Back from device pixels to the widget's own: at a ratio of 2, a line at y 6 with height 8
    // becomes one at y 3 with height 4.
    for (QRect& line : lines)
        line = QRectF(line.topLeft() / scale, line.size() / scale).toAlignedRect();
    return lines;
}

void Phone::type(const QString& name, const QString& text)
{
    // A failed assertion leaves only the method it is in. Without this check the keys would go on
    // to whatever has the focus.
    ASSERT_NO_FATAL_FAILURE(click(name));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    // Split by code points and not by UTF-16 units, so an emoji arrives whole in one event and not
    // as two halves.
    for (const char32_t character : text.toUcs4())
        QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown, QString::fromUcs4(&character, 1),
                            {});
}

void Phone::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(readyWindow().windowHandle(), key, modifiers);
}

QImage Phone::screenshot(const QString& name)
{
    const QImage picture = readyWindow().grab().toImage();
    const QString folder = qEnvironmentVariable("MATTECRAFT_SCREENSHOTS");
    if (!name.isEmpty() && !folder.isEmpty() && QDir().mkpath(folder))
        picture.save(QDir(folder).filePath(name + ".png"));
    return picture;
}
