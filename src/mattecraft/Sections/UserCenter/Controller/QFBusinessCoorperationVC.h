#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

#include <optional>

class QFMaxCountTextView;

/// Lets a would-be partner leave a contact and a message, and shows how else to reach us.
class QFBusinessCoorperationVC : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;

private:
    void addInputs(QVBoxLayout* column);
    void addContactLines(QVBoxLayout* column);
    void addSubmitBar();
    void submitTicket();

    QFMaxCountTextView* m_phoneTextContainerView = nullptr;
    QFMaxCountTextView* m_commentTextContainerView = nullptr;
    Button* m_submitButton = nullptr;
    /// The contact and the message of the last ticket filed.
    using Ticket = std::pair<QString, QString>;
    std::optional<Ticket> m_sentTicket;
};
