#pragma once

#include "Platform/UI/Controls.h"
#include "QFShareLib/Core/Countdown.h"

/// The card that advises a guest to use an account. Its rows are "guestCardAccount", "guestCardContinue" and
/// "guestCardCancel"; the second waits out its countdown unless `isTouristTimeCountDown` is off. It has a size of its
/// own.
class GuestCard : public View {
public:
    enum class Choice { account, guest, cancel };

    GuestCard(QWidget* parent, ScreenSet set, std::function<void(Choice)> didChoose);

private:
    void addText(const QString& key, const QFont& font, const QColor& color, int spaceAbove, Qt::Alignment alignment,
                 int sideInset);
    Button* addRow(const QString& name, const QString& title, Action onTap);
    void refreshGuestRow();

    QVBoxLayout* m_column;
    Button* m_guestRow;
    Countdown m_countdown;
};
