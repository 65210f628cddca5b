#pragma once

#include "Platform/UI/Controls.h"

/// What a screen shows in place of its content: a wait, or a message with an optional button, named "emptyAction".
class EmptyView : public View {
    Q_OBJECT
public:
    struct Content {
        QImage image;
        QString text;
        QString detail;
        QString buttonTitle;
        Action action;
    };

    explicit EmptyView(QWidget* parent);

    void showContent(const Content& content);
    void showLoading(const QString& text = {});
    void setTextLooks(const QFont& textFont, const QColor& textColor, const QColor& detailColor);

    Label* textLabel() const { return m_text; }
    Button* actionButton() const { return m_button; }

private:
    Spinner* m_spinner;
    ImageView* m_image;
    Label* m_text;
    Label* m_detail;
    Button* m_button;
    Action m_action;
};
