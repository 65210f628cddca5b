#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

/// Says what deleting the account means, and deletes it once the user has agreed and confirmed.
class QFDeleteAccountVC : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;

private:
    QWidget* makeBottomBar();
    void toggleAgreement();
    void confirmDeletion();
    void continueDeletion();
    void requestDeletion(const QString& password);
    /// The sign-out follows even when the user has left the screen.
    static void finishDeletion(const QPointer<QFDeleteAccountVC>& screen);

    Button* m_agreementBox = nullptr;
    Button* m_confirmButton = nullptr;
};
