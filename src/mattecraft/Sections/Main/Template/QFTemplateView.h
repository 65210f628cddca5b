#pragma once

#include "Platform/UI/Lists.h"
#include "mattecraft/Sections/Main/Template/Model/TemplateRequests.h"

/// A template's thumbnail.
class QFTemplateImageCell : public ImageView {
    Q_OBJECT
public:
    QFTemplateImageCell();

    void configure(const QString& url);
};

/// One category's templates in a waterfall of two columns, loaded page by page.
class QFTemplateCell : public View {
    Q_OBJECT
public:
    QFTemplateCell();

    /// Starts afresh with that category's first page.
    void configure(const QFCategoriesThemeModel& themeModel);
    const Templates& templateModels() const { return m_templateModels; }

    std::function<void(const QFMaterialModel&)> selectedModelClosure;

private:
    void loadTemplates(int page);
    void handleTemplates(int page, const Templates& templates);
    void handleNoTemplates(int page);

    ListView* m_grid;
    QFCategoriesThemeModel m_themeModel;
    Templates m_templateModels;
    /// The last page that has been loaded.
    int m_page = 0;
    /// Only the reply to the latest request counts.
    int m_requestNumber = 0;
};

/// The categories' pages side by side.
class QFTemplateView : public Pager {
    Q_OBJECT
public:
    explicit QFTemplateView(QWidget* parent);

    void setThemeModels(const TemplateCategories& models);

signals:
    void templateViewDidScroll(double progress);
    void templateViewDidEndScrolling(int page);
    void templateViewDidSelect(const QFMaterialModel& model);

private:
    TemplateCategories m_themeModels;
};
