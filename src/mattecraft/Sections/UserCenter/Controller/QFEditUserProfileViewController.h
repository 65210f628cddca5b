#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class ListView;
class QFEditInfoHeadView;

/// The signed-in user's avatar and nickname, which all but a guest can change, and a way to sign out.
class QFEditUserProfileViewController : public QFBaseViewController {
    Q_OBJECT
protected:
    void viewDidLoad() override;
    void viewWillAppear() override;

private:
    void addLogoutButton();
    void editNickname();
    void pickAvatar();
    void useAvatar(const QImage& picture);

    ListView* m_tableView = nullptr;
    QFEditInfoHeadView* m_headerView = nullptr;
};
