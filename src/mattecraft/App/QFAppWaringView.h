#pragma once

#include "Platform/UI/View.h"

/// The consent dialog: a text with links to the terms and the privacy policy, and two buttons. It decides nothing.
class QFAppWaringView : public View {
    Q_OBJECT
public:
    explicit QFAppWaringView(QWidget* parent = nullptr);

    /// What the text needs when it is 140 points narrower than the screen, or in a dialog of that width if that is
    /// more.
    int measuredTextHeight(int dialogWidth) const;

    Action selectAgree;
    Action selectDisagree;
    std::function<void(const QUrl&)> selectServiceUrl;
    std::function<void(const QUrl&)> selectPrivacyUrl;

private:
    void handleLink(const QString& link);

    QLabel* m_descLabel;
};
