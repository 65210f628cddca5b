#pragma once

#include "Platform/UI/Controls.h"
#include "Platform/UI/ScrollView.h"

/// A scrolling row of titles, of which one is marked. The tabs are named "<name>_<index>".
class TabStrip : public ScrollView {
public:
    TabStrip(QWidget* parent, const QString& name);

    void setTitles(const QStringList& titles);
    int current() const { return m_current; }
    /// Reports nothing.
    void setCurrent(int index);

    std::function<void(int index)> onSelect;

private:
    QList<Button*> m_tabs;
    int m_current = 0;
};
