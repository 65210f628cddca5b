#pragma once

#include "Platform/UI/Controls.h"

/// The signed-in user's avatar, nickname and id, or else a button named "userLoginBtn". It sets its own height.
class QFMineHeaderView : public View {
public:
    explicit QFMineHeaderView(QWidget* parent = nullptr);

    /// Without an `avatar`, that of the account is fetched.
    void refresh(bool isLogin, const QImage& avatar = {});

    /// The flag is true for a tap on the avatar of a signed-in user.
    std::function<void(bool isLogin)> mineIconDidClickBlock;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage m_band;
    ImageView* m_headImageView;
    Label* m_headNicknameLabel;
    Label* m_touristIdLabel;
    Button* m_userLoginBtn;
};
