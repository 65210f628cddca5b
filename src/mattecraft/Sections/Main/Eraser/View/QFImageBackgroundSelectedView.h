#pragma once

#include "mattecraft/Sections/Main/Eraser/View/EditorPanel.h"
#include "mattecraft/Sections/Main/Eraser/View/QFImageSelectedView.h"

class TabStrip;

enum class QFSelectedCurrentThemeType { material, mine, color };

/// The background chooser, named "background". Its tabs are "backgroundTabs_0" (colours), "backgroundTabs_1" (own
/// photos) and one for each category of templates, which it fetches when it is shown.
class QFImageBackgroundSelectedView : public EditorPanel {
public:
    /// With `isWhiteImageStyle` it starts with white chosen.
    QFImageBackgroundSelectedView(QWidget* parent, bool isWhiteImageStyle);

    bool isWhiteImageStyle() const { return m_isWhiteImageStyle; }
    /// The tab that shows.
    QFSelectedCurrentThemeType selectedCurrentThemeType() const;
    /// Holds the handlers of the picks.
    QFImageSelectedView* imageCollectionView() const { return m_imageCollectionView; }

    /// The colour that was last confirmed.
    QColor selectedColor;
    /// The list still tells of the latest pick during the call, and forgets it afterwards.
    std::function<void(bool isConfirmed)> selectedSureHandle;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish(bool isConfirmed) override;
    void showTabs();
    void showTab(int tab);
    void loadCategories();
    void loadTemplates(const std::shared_ptr<QFCategoriesThemeModel>& category);
    std::shared_ptr<QFCategoriesThemeModel> currentCategory() const;
    void showStatus(const QString& text, bool offersRetry = false);

    const bool m_isWhiteImageStyle;
    TabStrip* m_tabs;
    QFImageSelectedView* m_imageCollectionView;
    Button* m_status;
    QList<std::shared_ptr<QFCategoriesThemeModel>> m_categories;
    bool m_isLoadingCategories = false;
};
