#pragma once

#include "Platform/UI/View.h"

/// A notice over all screens. It deletes itself, so watch it with a `QPointer`.
class QFNoticeWindow : public View {
    Q_OBJECT
public:
    explicit QFNoticeWindow(const QString& objectName);

    void fadeIn();
    void fadeOut();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Animation m_fade;
    bool m_isLeaving = false;
};

/// The login component's notices. Their widgets are named "waitNotice", "textNotice" and "tipNotice".
namespace ToastNotice {

inline constexpr Duration kDefaultDelay = 2s;

/// A spinner that stays until it is hidden or cleared.
QFNoticeWindow* showWait();
QFNoticeWindow* showText(const QString& text, Duration delay = kDefaultDelay);
/// Replaces all notices by a bubble that lets touches through, for two seconds. `corner` is 33 points below its upper
/// left corner in the window, and its arrow points down to just right of that. The theme gives what is left out.
QFNoticeWindow* showTip(const QString& text, const QPoint& corner, const QColor& background = {},
                        const QString& arrowImageName = {});
/// The same bubble below what it points at: `corner` is its upper left corner, and the arrow points up.
QFNoticeWindow* showTipBelow(const QString& text, const QPoint& corner);

void clearAll();
/// Does nothing for null.
void hideAnimated(QFNoticeWindow* notice);

} // namespace ToastNotice
