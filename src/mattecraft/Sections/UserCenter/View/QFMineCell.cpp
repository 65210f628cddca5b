#include "mattecraft/Sections/UserCenter/View/QFMineCell.h"

#include "mattecraft/Sections/UserCenter/View/Elements.h"
#include "mattecraft/Utils/Settings/AppConstants.h"

QFMineCell::QFMineCell()
    : View(nullptr, {Qt::white}), m_icon(new ImageView(this)), m_title(new Label(this, {}, systemFont(16), kGreyText)),
      m_countLabel(new Label(this, {}, systemFont(16), kQFThemeGreen)),
      m_moreBtn(named(new ImageView(this, imageNamed("Stroke 1 Copy"), ContentMode::center), "moreBtn"))
{
    m_icon->setFixedSize(24, 24);
    QHBoxLayout* row = makeRow(this, 12, {20, 0, 18, 0});
    row->addWidget(m_icon);
    row->addWidget(m_title, 1);
    row->addWidget(m_countLabel);
    row->addWidget(m_moreBtn);
}

void QFMineCell::updateUI(const QFMineInfoModel& model)
{
    setAccessibleName(model.title);
    m_icon->setImage(imageNamed(model.icon));
    m_title->setText(model.title);
    m_title->setObjectName(QString::number(model.code));
    m_countLabel->setText(model.destitle);
    m_countLabel->setHidden(model.isDetail);
    m_moreBtn->setHidden(!model.isDetail);
}
