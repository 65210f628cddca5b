#include "mattecraft/Sections/UserCenter/View/QFMineHeaderView.h"

#include "Platform/UI/Gestures.h"
#include "Platform/UI/ImageLoader.h"
#include "QFCommonConst/QFCommonConst.h"
#include "mattecraft/Sections/UserCenter/Model/Account.h"
#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Utils/Account/UserCenter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kAvatarSize = 81;
/// How far the white arch rises into the band.
constexpr int kArchHeight = 40;

int bandHeight()
{
    return kQFScreenWidth() * 138 / 375;
}

} // namespace

QFMineHeaderView::QFMineHeaderView(QWidget* parent)
    : View(parent), m_band(imageNamed("userCenterVCTopBgGreen", QSizeF(kQFScreenWidth(), bandHeight()))),
      m_headImageView(named(new ImageView(this, {}, ContentMode::aspectFill), "avatar", QFLang("key_avatar"))),
      m_headNicknameLabel(named(new Label(this, {}, systemFont(16), kDarkText, Qt::AlignCenter), "nickname")),
      m_touristIdLabel(named(new Label(this, {}, systemFont(14), kGreyText, Qt::AlignCenter), "userId")),
      m_userLoginBtn(new Button(this, "userLoginBtn", QFLang("key_btn_login"),
                                {.font = systemFont(17), .textColor = Qt::white, .backdrop = {QColor(0x11C485), 21}},
                                [this] { notify(mineIconDidClickBlock, false); }))
{
    const int width = kQFScreenWidth();
    const int band = bandHeight();
    const int titleWidth = textWidth(m_userLoginBtn->text(), m_userLoginBtn->look().font);
    const int buttonWidth = 20 + std::max(96, std::min(titleWidth, width - 100));
    m_headImageView->setGeometry((width - kAvatarSize) / 2, band - kAvatarSize, kAvatarSize, kAvatarSize);
    m_headNicknameLabel->setGeometry(0, band + 15, width, 22);
    m_touristIdLabel->setGeometry(0, band + 42, width, 22);
    m_touristIdLabel->setMinimumScale(0.5);
    m_userLoginBtn->setGeometry((width - buttonWidth) / 2, band + 18, buttonWidth, 41);

    addTapGesture(m_headImageView, [this] { notify(mineIconDidClickBlock, UserCenter::shared().isLogin); });
    refresh(UserCenter::shared().isLogin);
}

void QFMineHeaderView::refresh(bool isLogin, const QImage& avatar)
{
    const QFUser user = currentUser();
    setFixedHeight(bandHeight() + (isLogin ? 140 : 160));
    m_userLoginBtn->setHidden(isLogin);
    m_headNicknameLabel->setHidden(!isLogin);
    m_headNicknameLabel->setText(user.nickname.value_or(QString()));
    m_touristIdLabel->setHidden(!isLogin);
    m_touristIdLabel->setText((isTouristLogin() ? "DID:" : "UID:") + QString::number(user.user_id.value_or(0)));

    const QColor border = isLogin ? QColor::fromRgbF(0.59F, 0.89F, 0.82F) : QColor::fromRgbF(0.89F, 0.89F, 0.9F);
    m_headImageView->setBackdrop({Qt::white, kAvatarSize / 2.0, border, 2});
    if (!isLogin)
        m_headImageView->setImage(imageNamed("defaultAvatar"));
    else if (!avatar.isNull())
        m_headImageView->setImage(avatar);
    else
        loadImage(m_headImageView, currentAvatarUrl(), {.placeholder = imageNamed("defaultAvatar_logined")});
}

void QFMineHeaderView::paintEvent(QPaintEvent*)
{
    const int band = bandHeight();
    QPainterPath arch(QPointF(0, band));
    arch.quadTo(width() / 2.0, band - 2 * kArchHeight, width(), band);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(QPointF(), m_band);
    painter.fillPath(arch, Qt::white);
}
