#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class QFMaxCountTextView;

/// Edits the nickname, in a text view named "nicknameText".
class QFChangeNickNameController : public QFBaseViewController {
    Q_OBJECT
public:
    /// Runs once the account has the new nickname.
    std::function<void(const QString&)> changeNickNameBlock;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;

private:
    void saveNickname();

    QFMaxCountTextView* m_textContainerView = nullptr;
};
