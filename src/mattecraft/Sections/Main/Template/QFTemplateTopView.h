#pragma once

#include "Platform/UI/Lists.h"
#include "mattecraft/Sections/Main/Template/Model/TemplateRequests.h"

/// One tab's title, which grows and turns green as it becomes the selected one.
class QFTemplateThemeCell : public Label {
    Q_OBJECT
public:
    QFTemplateThemeCell();

    /// From 0, not selected, to 1.
    void setEmphasis(double emphasis);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_scale = 1;
};

/// The strip of category tabs.
class QFTemplateTopView : public ListView {
    Q_OBJECT
public:
    explicit QFTemplateTopView(QWidget* parent);

    const TemplateCategories& themeModels() const { return m_themeModels; }
    void setThemeModels(const TemplateCategories& models);

    int selectedIndex() const { return m_selectedIndex; }
    void selectTab(int index);
    /// Shares the emphasis between the two tabs whose pages show.
    void updateScrollProgress(double progress);

signals:
    void topViewDidSelect(int index);

private:
    int tabWidth(int index) const;

    TemplateCategories m_themeModels;
    int m_selectedIndex = 0;
    double m_progress = 0;
};
