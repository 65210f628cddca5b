#pragma once

#include "Platform/Core/Json.h"
#include "Platform/UI/View.h"

struct QFMineInfoModel {
    QString title;
    /// What a tap does.
    int code = 0;
    QString icon;
    /// Whether the row ends in an arrow, or else in `destitle`.
    bool isDetail = true;
    QString destitle;
    MC_JSON_FIELDS(title, code, icon, isDetail, destitle)
};

/// A row of the user centre's lists. Its title label is named by the row's code.
class QFMineCell : public View {
public:
    QFMineCell();

    void updateUI(const QFMineInfoModel& model);
    Label* countLabel() const { return m_countLabel; }

private:
    ImageView* m_icon;
    Label* m_title;
    Label* m_countLabel;
    ImageView* m_moreBtn;
};
