#pragma once

#include "mattecraft/Utils/CustomUI/QFBaseViewController.h"

class ListView;
class QFMineHeaderView;

/// The third tab: who is signed in, and the ways to help, settings and the app's other pages.
class QFMineController : public QFBaseViewController {
    Q_OBJECT
public:
    QFMineController();
    ~QFMineController() override;

    /// Shows the account as it is now.
    void reloadData();

protected:
    void viewDidLoad() override;
    void viewDidLayout() override;
    void viewWillAppear() override;

private:
    void observeAccount();
    Button* makeGroupButton();
    void addToQQ();
    void handleHeaderTap(bool isLogin);
    void didSelectRow(int code);
    void showSettings();

    template <typename T>
    void push();

    ListView* m_tableView = nullptr;
    QFMineHeaderView* m_headerView = nullptr;
};
