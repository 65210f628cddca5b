#pragma once

#include "Platform/UI/Controls.h"

/// A text field whose text and side views keep their distance from its edges.
class QFTextField : public TextField {
public:
    QFTextField(QWidget* parent, const QString& objectName, const QString& placeholder = {});

    /// The field takes the view over, in place of an earlier one, at the size it has.
    void setLeftView(QWidget* view) { replace(m_leftView, view); }
    void setRightView(QWidget* view) { replace(m_rightView, view); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void replace(QWidget*& slot, QWidget* view);
    void arrange();

    QWidget* m_leftView = nullptr;
    QWidget* m_rightView = nullptr;
};
