#pragma once

#include "Platform/UI/Controls.h"

/// The rounded search field of the classic country picker. Its field is named "searchField".
class QFSearchBarView : public View {
public:
    explicit QFSearchBarView(QWidget* parent = nullptr);

    /// Hears the search field's whole text at every change of any text field.
    std::function<void(const QString&)> inputClosure;

    TextField* textField() const { return m_textField; }

private:
    TextField* m_textField;
};
