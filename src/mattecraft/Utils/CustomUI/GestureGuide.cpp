/*
 * Shows a dimmed lesson over the phone window, with a text, a looping animation, a mouse hint and
 * a button, unless the flag stored for that lesson is already set. `showGestureGuide` picks the
 * lesson and checks its flag; the view lays itself out in its constructor and later discards
 * itself. Tap, button, Esc and Return lead to `dismiss`, which stores the flag, fades the view out
 * and then runs the completion.
 */
#include "mattecraft/Utils/CustomUI/GestureGuide.h"

#include "Platform/Core/UserDefaults.h"
#include "Platform/UI/Gestures.h"
#include "Platform/UI/PhoneWindow.h"
#include "QFCommonConst/Localization.h"
#include "QFCommonTools/DeviceFacts.h"
#include "mattecraft/Utils/CustomUI/AnimatedImageView.h"

#include <QKeyEvent>

namespace {

constexpr Duration kFadeDuration = 250ms;

// `flag` is the key in `UserDefaults`, so two lessons with the same flag would count as seen
// together. The defaults are those of the zoom lessons, which give only a flag and a text.
struct Lesson {
    QString flag;
    QString textKey;
    QString animation = "makeBig";
    QSize size{267, 150};
    /// How a mouse does the same.
    QString mouseKey = "key_mouseZoom";
};

// Only `result` and `manual` have a text of their own for "zh" and "tw": `manual` gives
// "key_twoFingerZoom2" there and "key_twoFingerZoom3" elsewhere.
Lesson lessonOf(GestureGuideKind kind)
{
    const bool isChinese = QFCommonTools::languageCode() == "zh" || QFCommonTools::languageCode() == "tw";
    switch (kind) {
    case GestureGuideKind::result:
        return {"resultMakeBig", isChinese ? "key_twoFingerZoom1" : "key_twoFingerZoom3"};
    case GestureGuideKind::manual:
        return {"manualMakeBig", isChinese ? "key_twoFingerZoom2" : "key_twoFingerZoom3"};
    case GestureGuideKind::manualMove:
        return {"manualMove", "key_twoFingerDrag", "move", {246, 150}, "key_mouseDrag"};
    case GestureGuideKind::clip:
        // Leaves for the return below, which also gives a value outside the enum a lesson.
        break;
    }
    return {"clipMakeBig", "key_twoFingerZoom3"};
}

class GestureGuide : public View {
public:
    GestureGuide(const Lesson& lesson, Action completion)
        : View(&PhoneWindow::shared(), {withAlpha(Qt::black, 0.5)}), m_flag(lesson.flag),
          m_completion(std::move(completion))
    {
        setObjectName("gestureGuide");
        const QColor pale = withAlpha(Qt::white, 0.7);
        auto* text = new Label(this, QFLang(lesson.textKey), systemFont(20, QFont::Medium), Qt::white, Qt::AlignCenter);
        text->setMinimumScale(0.7);
        auto* animation = new AnimatedImageView(this, lesson.animation);
        animation->setFixedSize(lesson.size);
        auto* mouseHint = new Label(this, QFLang(lesson.mouseKey), systemFont(13), Qt::white, Qt::AlignCenter);
        mouseHint->setFixedHeight(60);
        const ButtonLook look{.font = systemFont(16, QFont::Medium), .textColor = pale, .backdrop = {{}, 16, pale, 1}};
        auto* button = new Button(this, "guideUnderstand", QFLang("key_understand"), look, [this] { dismiss(); });
        button->setFixedSize(88, 32);

        QVBoxLayout* column = makeColumn(this, 0, {16, 0, 16, 0});
        column->addStretch();
        column->addWidget(text);
        column->addSpacing(20);
        column->addWidget(animation, 0, Qt::AlignHCenter);
        column->addWidget(mouseHint);
        column->addWidget(button, 0, Qt::AlignHCenter);
        column->addStretch();

        addTapGesture(this, [this] { dismiss(); });
        fillParent(this);
        // Keys go to the widget with the focus, so without this Esc and Return would not close the
        // guide.
        setFocus();
    }

protected:
    /// No key reaches the screen below, where Esc would leave it with the guide still up.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return)
            dismiss();
    }

private:
    void dismiss()
    {
        // A second tap during the fade is dropped, so the fade is not started again.
        if (m_fade.isRunning())
            return;
        // Stored before the fade, so a guide cut short while fading still counts as seen.
        UserDefaults::shared().set(m_flag, true);
        m_fade.start(
            kFadeDuration, [this](double progress) { setOpacity(this, 1 - progress); },
            [this] {
                PhoneWindow::shared().resetFocus();
                discard(this);
                notify(m_completion);
            });
    }

    const QString m_flag;
    const Action m_completion;
    Animation m_fade;
};

} // namespace

void showGestureGuide(GestureGuideKind kind, Action completion)
{
    const Lesson lesson = lessonOf(kind);
    if (UserDefaults::shared().flag(lesson.flag))
        notify(completion);
    else
        new GestureGuide(lesson, std::move(completion));
}
